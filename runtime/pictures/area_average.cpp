/*
 * Shrinks a picture to a box by exact area averaging. Lengths are measured so that a source pixel
 * spans the box's size and a box cell spans the source's, each source pixel adds to the cells it
 * overlaps by that overlap, and each cell's weights add up to the source's area. AreaAverage takes
 * rows through AddRow and gives the image from Result, which must follow the last row; with rows
 * in order it first sums a box row's columns in narrow integers. RunAverage takes runs of one
 * colour and keeps only their differences from a ground colour.
 */
#include "area_average.h"

#include <algorithm>
#include <cstring>

namespace rt::detail {

namespace {

// The box rows a source row falls into (one, or two when a box row's edge
// cuts it) and its share in each; shares of a box row add up to `sourceRows`.
struct RowShares {
    int row = 0;
    std::uint64_t share = 0;
    std::uint64_t nextShare = 0;  // of row + 1
};

// Source row y covers [y·boxRows, (y+1)·boxRows) where each box row is sourceRows long. Example, 5
// rows into 2: row 2 covers [4, 6), giving share 1 to box row 0 and nextShare 1 to box row 1, so
// box row 0 gets 2 + 2 + 1 = 5.
RowShares SharesOf(int y, int sourceRows, int boxRows)
{
    const std::uint64_t from = std::uint64_t(y) * std::uint64_t(boxRows);
    const std::uint64_t to = from + std::uint64_t(boxRows);
    const std::uint64_t row = from / std::uint64_t(sourceRows);
    const std::uint64_t edge = (row + 1) * std::uint64_t(sourceRows);
    RowShares s{int(row), std::min(to, edge) - from, 0};
    if (to > edge) s.nextShare = to - edge;
    return s;
}

// Values of a row summed a column at a time, at most (a 16 MiB pair of rows).
constexpr std::size_t kMaxColumnValues = std::size_t(1) << 21;

int Mean(std::uint64_t sum, std::uint64_t area) { return int(std::min<std::uint64_t>(255, (sum + area / 2) / area)); }

}  // namespace

// The same measure across: cell c covers [c·length, (c+1)·length), its first and last pixels get
// their overlap and the ones between get `cells` each. Example, 5 pixels into 2: cell 0 takes
// pixels 0 to 2 with shares 2, 2, 1; cell 1 takes pixels 2 to 4 with 1, 2, 2. lastShare is set
// only when last > first.
std::vector<AxisSpan> SpansOf(int sourceLength, int cells)
{
    const std::uint64_t n = std::uint64_t(cells);
    const std::uint64_t length = std::uint64_t(sourceLength);
    std::vector<AxisSpan> spans(static_cast<std::size_t>(cells));
    for (std::uint64_t c = 0; c < n; ++c) {
        const std::uint64_t from = c * length, to = from + length;
        AxisSpan& s = spans[std::size_t(c)];
        s.first = int(from / n);
        s.last = int((to - 1) / n);
        s.firstShare = std::min((std::uint64_t(s.first) + 1) * n, to) - from;
        if (s.last > s.first) s.lastShare = to - std::uint64_t(s.last) * n;
    }
    return spans;
}

AreaAverage::AreaAverage(QSize source, QSize box, int channels, Order order)
    : source_(source), box_(box), channels_(channels)
{
    out_ = QImage(box, channels == 4 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out_.isNull()) return;
    out_.fill(0);
    // At the same size no sums are kept: AddRow copies rows straight into out_.
    if (box == source) return;
    columns_ = SpansOf(source.width(), box.width());
    rowCells_.resize(std::size_t(box.width()) * std::size_t(channels));
    sums_.assign(std::size_t(box.width()) * std::size_t(box.height()) * std::size_t(channels), 0);
    // Column sums hold up to 255 x the source's height.
    const std::size_t rowValues = std::size_t(source.width()) * std::size_t(channels);
    // Column sums need box rows to arrive in order. Each of the two slots holds one box row, since
    // a source row can feed two adjacent box rows, whose parities differ.
    byColumns_ = order == Order::TopDownOrBottomUp && rowValues <= kMaxColumnValues;
    if (byColumns_)
        for (int slot : {0, 1}) {
            columnSums_[slot].assign(rowValues, 0);
            cutRowSums_[slot].assign(rowValues, 0);
            recentSums_[slot].assign(rowValues, 0);
        }
}

// Writes, not adds, one total per box column and channel, each value weighted by its share of the
// column. Value is a source byte here or a 32-bit column total from CloseColumns.
template <int Channels, typename Value>
void AreaAverage::AddCells(const Value* row, std::uint64_t* cells) const
{
    const std::uint64_t whole = std::uint64_t(box_.width());  // a source pixel's length
    for (const AxisSpan& s : columns_) {
        const Value* p = row + std::size_t(s.first) * Channels;
        std::uint64_t middle[Channels] = {};
        for (int i = s.first + 1; i < s.last; ++i) {
            const Value* q = row + std::size_t(i) * Channels;
            for (int k = 0; k < Channels; ++k) middle[k] += q[k];
        }
        const Value* l = row + std::size_t(s.last) * Channels;
        for (int k = 0; k < Channels; ++k)
            cells[k] = s.firstShare * p[k] + whole * middle[k] + (s.last > s.first ? s.lastShare * l[k] : 0);
        cells += Channels;
    }
}

void AreaAverage::AddToBoxRow(int boxRow, const std::uint64_t* cells, std::uint64_t share)
{
    const std::size_t rowSize = rowCells_.size();
    std::uint64_t* into = &sums_[std::size_t(boxRow) * rowSize];
    for (std::size_t i = 0; i < rowSize; ++i) into[i] += cells[i] * share;
}

// Bytes are summed one by one, not by pixel; AddCells groups them into channels only when the slot
// closes.
void AreaAverage::AddToColumns(int boxRow, const unsigned char* row, std::uint32_t share)
{
    const int slot = boxRow & 1;
    // Rows in order: the box row two away that held this slot is complete.
    if (columnRow_[slot] != boxRow) {
        CloseColumns(slot);
        columnRow_[slot] = boxRow;
    }
    const std::size_t n = columnSums_[slot].size();
    // Most rows lie wholly inside a box row: a plain sum, which vectorises best.
    if (share == std::uint32_t(box_.height())) {
        if (recentRows_[slot] == 257) FoldRecent(slot);  // 257 x 255 is the most 16 bits hold
        std::uint16_t* sums = recentSums_[slot].data();
        for (std::size_t i = 0; i < n; ++i) sums[i] = std::uint16_t(sums[i] + row[i]);
        ++recentRows_[slot];
    } else {
        // A row cut by a box-row edge adds its weight now; whole rows get theirs, the box height,
        // in CloseColumns.
        std::uint32_t* sums = cutRowSums_[slot].data();
        for (std::size_t i = 0; i < n; ++i) sums[i] += std::uint32_t(row[i]) * share;
    }
}

// Moves the 16-bit sums into the 32-bit ones before they can wrap.
void AreaAverage::FoldRecent(int slot)
{
    std::uint32_t* sums = columnSums_[slot].data();
    std::uint16_t* recent = recentSums_[slot].data();
    for (std::size_t i = 0, n = columnSums_[slot].size(); i < n; ++i) sums[i] += recent[i];
    std::fill(recentSums_[slot].begin(), recentSums_[slot].end(), 0);
    recentRows_[slot] = 0;
}

// Multiplying the unweighted whole-row sums by the box height and adding the cut rows gives each
// column's vertically weighted total. AddCells then weighs it across, and it enters sums_ with
// share 1. A slot holding no box row (-1) is skipped.
void AreaAverage::CloseColumns(int slot)
{
    if (columnRow_[slot] < 0) return;
    FoldRecent(slot);
    // At most 255 x the source's height: a box row's shares add up to it.
    std::uint32_t* sums = columnSums_[slot].data();
    const std::uint32_t* cut = cutRowSums_[slot].data();
    const auto whole = std::uint32_t(box_.height());
    for (std::size_t i = 0, n = columnSums_[slot].size(); i < n; ++i) sums[i] = sums[i] * whole + cut[i];
    if (channels_ == 4) AddCells<4>(columnSums_[slot].data(), rowCells_.data());
    else AddCells<3>(columnSums_[slot].data(), rowCells_.data());
    AddToBoxRow(columnRow_[slot], rowCells_.data(), 1);
    std::fill(columnSums_[slot].begin(), columnSums_[slot].end(), 0);
    std::fill(cutRowSums_[slot].begin(), cutRowSums_[slot].end(), 0);
    columnRow_[slot] = -1;
}

void AreaAverage::AddRow(int y, const unsigned char* row)
{
    if (out_.isNull() || y < 0 || y >= source_.height()) return;
    if (sums_.empty()) {  // the source's own size
        auto* line = reinterpret_cast<QRgb*>(out_.scanLine(y));
        // Only on little-endian are a QRgb's bytes laid out blue first, as in the row.
        if (channels_ == 4 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(line, row, std::size_t(source_.width()) * 4);  // the same bytes
        } else if (channels_ == 4) {
            for (int x = 0; x < source_.width(); ++x, row += 4) line[x] = qRgba(row[2], row[1], row[0], row[3]);
        } else {
            for (int x = 0; x < source_.width(); ++x, row += 3) line[x] = qRgb(row[2], row[1], row[0]);
        }
        return;
    }
    // Without column sums, each row is spread across at once into one or two box rows.
    const RowShares s = SharesOf(y, source_.height(), box_.height());
    if (byColumns_) {
        AddToColumns(s.row, row, std::uint32_t(s.share));
        if (s.nextShare) AddToColumns(s.row + 1, row, std::uint32_t(s.nextShare));
        return;
    }
    if (channels_ == 4) AddCells<4>(row, rowCells_.data());
    else AddCells<3>(row, rowCells_.data());
    AddToBoxRow(s.row, rowCells_.data(), s.share);
    if (s.nextShare) AddToBoxRow(s.row + 1, rowCells_.data(), s.nextShare);
}

// Closes both slots first, then divides each cell by the source's area, which is the total of its
// weights.
QImage AreaAverage::Result()
{
    if (sums_.empty()) return out_;
    for (int slot : {0, 1}) CloseColumns(slot);
    QImage out = out_;
    const std::uint64_t area = std::uint64_t(source_.width()) * std::uint64_t(source_.height());
    const std::uint64_t* sum = sums_.data();
    for (int y = 0; y < box_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < box_.width(); ++x, sum += channels_) {
            // Colours are capped at alpha, as premultiplied pixels require; three channels give
            // opaque cells.
            const int alpha = channels_ == 4 ? Mean(sum[3], area) : 255;
            line[x] = qRgba(std::min(alpha, Mean(sum[2], area)), std::min(alpha, Mean(sum[1], area)),
                            std::min(alpha, Mean(sum[0], area)), alpha);
        }
    }
    return out;
}

// Only a nonempty box no larger than the source is taken; otherwise sums_ stays empty, AddRun does
// nothing and Result is null.
RunAverage::RunAverage(QSize source, QSize box, QRgb ground) : source_(source), box_(box), ground_(ground)
{
    if (box.isEmpty() || box.width() > source.width() || box.height() > source.height()) return;
    const std::size_t cells = std::size_t(box.width()) * std::size_t(box.height()) * 3;
    sums_.assign(cells, 0);
    steps_.assign(cells + std::size_t(box.height()) * 3, 0);
}

// Clips the run to the row and skips the ground colour, from which Result starts every cell.
// Example: source width 10, box width 4, x 1, count 8 gives left 4, right 36, cells 0 to 3. Cells
// 0 and 3 get 6 each directly, and cells 1 and 2 get 10 each through steps_, plus at 1 and minus
// at 3.
void RunAverage::AddRun(int y, std::int64_t x, std::int64_t count, QRgb colour)
{
    if (sums_.empty() || y < 0 || y >= source_.height()) return;
    const std::int64_t from = std::max<std::int64_t>(x, 0);
    const std::int64_t to = std::min<std::int64_t>(x + count, source_.width());
    if (from >= to || colour == ground_) return;
    const std::int64_t change[3] = {std::int64_t(qBlue(colour)) - qBlue(ground_),
                                    std::int64_t(qGreen(colour)) - qGreen(ground_),
                                    std::int64_t(qRed(colour)) - qRed(ground_)};
    const std::int64_t n = box_.width(), length = source_.width();
    const std::int64_t left = from * n, right = to * n;
    const std::int64_t first = left / length, last = (right - 1) / length;
    const RowShares s = SharesOf(y, source_.height(), box_.height());
    const auto add = [&](int row, std::int64_t share) {
        std::int64_t* sums = &sums_[(std::size_t(row) * std::size_t(n)) * 3];
        std::int64_t* steps = &steps_[(std::size_t(row) * std::size_t(n + 1)) * 3];
        for (int k = 0; k < 3; ++k) {
            const std::int64_t v = change[k] * share;
            if (first == last) {
                sums[first * 3 + k] += v * (right - left);
                continue;
            }
            sums[first * 3 + k] += v * ((first + 1) * length - left);
            sums[last * 3 + k] += v * (right - last * length);
            if (last > first + 1) {  // the cells between, each whole
                steps[(first + 1) * 3 + k] += v * length;
                steps[last * 3 + k] -= v * length;
            }
        }
    };
    add(s.row, std::int64_t(s.share));
    if (s.nextShare) add(s.row + 1, std::int64_t(s.nextShare));
}

// A running sum over steps_ restores the whole-cell shares. Each total, the ground times the area
// plus the differences, is then rounded over the area and clamped to 0 to 255.
QImage RunAverage::Result() const
{
    if (sums_.empty()) return {};
    QImage out(box_, QImage::Format_RGB32);
    if (out.isNull()) return {};
    const std::int64_t area = std::int64_t(source_.width()) * source_.height();
    const std::int64_t ground[3] = {qBlue(ground_), qGreen(ground_), qRed(ground_)};
    for (int y = 0; y < box_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const std::int64_t* sums = &sums_[std::size_t(y) * std::size_t(box_.width()) * 3];
        const std::int64_t* steps = &steps_[std::size_t(y) * std::size_t(box_.width() + 1) * 3];
        std::int64_t running[3] = {};
        for (int x = 0; x < box_.width(); ++x) {
            int c[3];
            for (int k = 0; k < 3; ++k) {
                running[k] += steps[x * 3 + k];
                const std::int64_t total = ground[k] * area + sums[x * 3 + k] + running[k];
                c[k] = int(std::clamp<std::int64_t>((total + area / 2) / area, 0, 255));
            }
            line[x] = qRgb(c[2], c[1], c[0]);
        }
    }
    return out;
}

}  // namespace rt::detail
