#pragma once
// Pictures shrunk by an exact area average while they are read, as image
// editors resize: each box pixel is the mean of the source area it covers, a
// source pixel cut by a box pixel's edge counted by the share inside. The
// source is never held whole.

#include <QImage>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <vector>

namespace rt::detail {

// How source pixels 0..sourceLength-1 fall into cells 0..cells-1 of one axis,
// in units where a source pixel is `cells` long and a cell `sourceLength`.
struct AxisSpan {
    int first = 0;                 // the source pixel where the cell begins
    int last = 0;                  // the one where it ends
    std::uint64_t firstShare = 0;  // the part of `first` inside the cell
    std::uint64_t lastShare = 0;   // the part of `last`, when it is not `first`
};
std::vector<AxisSpan> SpansOf(int sourceLength, int cells);

// Whole rows, `channels` bytes a pixel: 3 (blue, green, red) or 4 (blue,
// green, red, alpha, the colours premultiplied), each row once; a row never
// given counts as black (transparent).
class AreaAverage {
public:
    enum class Order { TopDownOrBottomUp, Any };

    // `box` no larger than `source` on either side. Rows given from the top
    // down or from the bottom up are summed a column at a time, which
    // vectorises; rows in any other order a box pixel at a time.
    AreaAverage(QSize source, QSize box, int channels, Order order = Order::TopDownOrBottomUp);

    bool IsNull() const { return out_.isNull(); }
    void AddRow(int y, const unsigned char* row);
    // RGB32 for 3 channels, premultiplied ARGB32 for 4.
    QImage Result();

private:
    template <int Channels, typename Value>
    void AddCells(const Value* row, std::uint64_t* cells) const;
    void AddToBoxRow(int boxRow, const std::uint64_t* cells, std::uint64_t share);
    void AddToColumns(int boxRow, const unsigned char* row, std::uint32_t share);
    void FoldRecent(int slot);
    void CloseColumns(int slot);

    QSize source_;
    QSize box_;
    int channels_;
    std::vector<AxisSpan> columns_;
    std::vector<std::uint64_t> rowCells_;
    std::vector<std::uint64_t> sums_;  // box rows x box columns x channels
    // Column sums of the two box rows that rows in order may still add to:
    // of the rows wholly inside (counted once), and of the rows cut by the
    // box row's edge (counted by their share).
    bool byColumns_ = false;
    std::vector<std::uint32_t> columnSums_[2];
    std::vector<std::uint32_t> cutRowSums_[2];
    // The latest whole rows in 16 bits, half the memory to go through, folded
    // into columnSums_ before they could overflow.
    std::vector<std::uint16_t> recentSums_[2];
    int recentRows_[2] = {0, 0};
    int columnRow_[2] = {-1, -1};
    QImage out_;  // written straight when nothing shrinks
};

// Runs of one colour, as run-length codes give them: the cost follows the
// runs, not the pixels they cover. Pixels no run covers keep `ground`.
class RunAverage {
public:
    RunAverage(QSize source, QSize box, QRgb ground);

    bool IsNull() const { return sums_.empty(); }
    // `count` pixels of row y from column x on, clipped to the source.
    void AddRun(int y, std::int64_t x, std::int64_t count, QRgb colour);
    QImage Result() const;

private:
    QSize source_;
    QSize box_;
    QRgb ground_;
    // Per box row, box column and channel: what runs put in the cell, and
    // steps whose running sum along the row adds whole cells a run covers.
    std::vector<std::int64_t> sums_;
    std::vector<std::int64_t> steps_;
};

}  // namespace rt::detail
