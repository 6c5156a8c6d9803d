// What one render costs beside its floor (decoding the template's background
// and drawing it once), for one template of each drawing layout, with the
// default photo, large JPEG photos and a large BMP photo (beside reading its
// bytes alone); what ordinary large photos and decompression
// bombs cost one render, in time and peak resident size; the start-up to the
// first certificate beside a bare Qt window; resident size over many renders.

#include "bench_photos.h"
#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "layouts.h"
#include "main_window.h"
#include "main_window_units.h"
#include "picture_lookup.h"
#include "pictures.h"
#include "regular_file.h"
#include "renderer.h"
#include "startup/local_start.h"
#include "unit_properties.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace main_units;

struct LayoutSample {
    std::string layoutName;
    const CertificateTemplate* tmpl;
};

std::vector<Photo>& Photos()
{
    static std::vector<Photo> photos;
    return photos;
}

// The first template of each layout that draws and presents a certificate.
std::vector<LayoutSample> DrawingLayoutSamples()
{
    // clang-format off
    const std::pair<const TemplateLayout*, const char*> layouts[] = {
        {&MiscellanyCardLayout, "Miscellany"}, {&GirlCardLayout, "Girl"},
        {&CommonCardLayout, "Common"},         {&GraduationCardLayout, "Graduation"},
        {&AgentCardLayout, "Agent"},           {&RedMemberCardLayout, "RedMember"},
        {&GreenMemberCardLayout, "GreenMember"}, {&MartialSectCardLayout, "MartialSect"},
        {&DegreeCardLayout, "Degree"},         {&ZodiacCardLayout, "Zodiac"},
    };
    // clang-format on
    std::vector<LayoutSample> samples;
    for (const auto& [layout, name] : layouts) {
        for (const CertificateTemplate& t : CertificateTemplates()) {
            if (t.layout == layout) {
                samples.push_back({name, &t});
                break;
            }
        }
    }
    return samples;
}

std::string TemplateId(const CertificateTemplate& t)
{
    return std::to_string(t.category) + "." + std::to_string(t.index);
}

void Select(const CertificateTemplate& t, const std::string& photoPath)
{
    rt::PickItem(MainWindowUnit(kCategoryList), t.category);
    rt::PickItem(MainWindowUnit(kTemplateList), t.index);
    rt::SetContent(MainWindowUnit(kPhotoPathBox), photoPath);
    rt::SetContent(MainWindowUnit(kAgeBox), "27");
}

void BM_Floor(benchmark::State& state, const CertificateTemplate* t)
{
    Select(*t, "");
    const auto bytes = BuiltInPicture(t->background);
    for (auto _ : state) {
        const rt::PictureHandle picture = rt::LoadPicture(bytes);
        rt::DrawPicture(offscreenCanvas, picture, 0, 0);
        rt::UnloadPicture(picture);
    }
}

void BM_Render(benchmark::State& state, const CertificateTemplate* t, std::size_t photo)
{
    Select(*t, Photos()[photo].path);
    for (auto _ : state) RenderCertificate();
}

// What the JPEG decoder alone needs for a large photo, from bytes already in
// memory, at the scale a render decodes it for the photo box: the part of a
// render no reading or drawing can save.
void BM_JpegDecodeAlone(benchmark::State& state, std::size_t photo)
{
    QFile file(QString::fromStdString(Photos()[photo].path));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no photo");
        return;
    }
    const QByteArray bytes = file.readAll();
    std::vector<JSAMPLE> row;
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        row.resize(std::size_t(cinfo.output_width) * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW r = row.data();
            jpeg_read_scanlines(&cinfo, &r, 1);
        }
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(row.data());
    }
}

// What reading the BMP photo's bytes alone costs, once each, a megabyte at a
// time from the open file: the part of a render that no decoder can save.
void BM_BmpReadAlone(benchmark::State& state, std::size_t photo)
{
    std::vector<unsigned char> chunk(1 << 20);
    for (auto _ : state) {
        const rt::RegularFile file(Photos()[photo].path);
        if (!file) {
            state.SkipWithError("no photo");
            return;
        }
        for (std::uint64_t at = 0; at < file.size(); at += chunk.size()) {
            const std::size_t count = std::size_t(std::min<std::uint64_t>(chunk.size(), file.size() - at));
            if (!file.ReadAt(at, chunk.data(), count)) state.SkipWithError("short read");
            benchmark::DoNotOptimize(chunk.data());
        }
    }
}

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The peak resident size of one render with the photo, beyond what the
// program held before it: free heap memory is given back first, so that the
// render cannot hide its needs in it (Linux and glibc: the peak is reset
// through clear_refs).
void BM_PeakResident(benchmark::State& state, const CertificateTemplate* t, std::size_t photo)
{
    Select(*t, "");
    RenderCertificate();
    for (auto _ : state) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS:");
        rt::SetContent(MainWindowUnit(kPhotoPathBox), Photos()[photo].path);  // one render
        state.counters["peak_beyond_KiB"] = double(StatusKiB("VmHWM:") - before);
        rt::SetContent(MainWindowUnit(kPhotoPathBox), "");
    }
}

long ResidentKiB() { return StatusKiB("VmRSS:"); }

std::vector<Photo> LongRoundPhotos()
{
    std::vector<Photo> photos;
    for (const Photo& p : Photos())
        if (p.inLongRound) photos.push_back(p);
    return photos;
}

// Renders in turn every drawing-layout sample, with each photo for a round
// of them, through the inputs as a person would change them.
void BM_ResidentSize(benchmark::State& state)
{
    const auto samples = DrawingLayoutSamples();
    int renders = 0;
    std::size_t turn = 0;
    auto renderUntil = [&](int count) {
        while (renders < count) {
            const LayoutSample& s = samples[turn % samples.size()];
            const Photo& p = LongRoundPhotos()[(turn / samples.size()) % LongRoundPhotos().size()];
            const rt::UnitRef photoBox = MainWindowUnit(kPhotoPathBox);
            if (rt::GetContent(photoBox) != p.path) {
                rt::SetContent(photoBox, p.path);  // one render
                ++renders;
            }
            rt::PickItem(MainWindowUnit(kCategoryList), s.tmpl->category);  // no render
            rt::PickItem(MainWindowUnit(kTemplateList), s.tmpl->index);     // one render
            ++renders;
            ++turn;
        }
    };
    // Growth is counted from the end of a first round, in which each photo met each layout.
    const int firstRound = int(samples.size() * LongRoundPhotos().size()) * 2;
    for (auto _ : state) {
        renderUntil(firstRound);
        const long afterFirst = ResidentKiB();
        renderUntil(2000);
        const long after2000 = ResidentKiB();
        state.counters["renders"] = renders;
        state.counters["first_round"] = firstRound;
        state.counters["rss_after_first_round_KiB"] = double(afterFirst);
        state.counters["rss_after_2000_KiB"] = double(after2000);
        state.counters["growth_KiB"] = double(after2000 - afterFirst);
    }
}

// Starts a helper program beside this one and reads how long it took from its
// own start to the moment it reports; 0 when it did not report.
double StartSeconds(const char* helper)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    env.insert("VELLUMO_SPAWNED_AT_NS", QString::number(qint64(now.tv_sec) * 1000000000LL + now.tv_nsec));
    process.setProcessEnvironment(env);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(helper), {});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return 0;
    return std::max(0.0, QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble());
}

const char* const kStartUpHelpers[] = {"startup_bare_window", "startup_chinese_line", "startup_first_certificate"};

// The helpers' starts, sorted, each helper's taken in turn with the others',
// so that a passing load on the machine weighs on all of them alike.
const std::map<std::string, std::vector<double>>& StartsOfEachHelper()
{
    static const std::map<std::string, std::vector<double>> starts = [] {
        constexpr int kRounds = 15;
        std::map<std::string, std::vector<double>> s;
        for (int round = 0; round < kRounds; ++round)
            for (const char* helper : kStartUpHelpers) s[helper].push_back(StartSeconds(helper));
        for (auto& [helper, seconds] : s) std::sort(seconds.begin(), seconds.end());
        return s;
    }();
    return starts;
}

// Median of the helper's starts.
void BM_StartUp(benchmark::State& state, const char* helper)
{
    for (auto _ : state) {
        const std::vector<double>& seconds = StartsOfEachHelper().at(helper);
        if (seconds.front() <= 0) {
            state.SkipWithError("the helper did not report");
            return;
        }
        state.SetIterationTime(seconds[seconds.size() / 2]);
        state.counters["min_ms"] = seconds.front() * 1e3;
        state.counters["max_ms"] = seconds.back() * 1e3;
    }
}

// The photos of the per-layout table; the others are drawn on the first layout only.
constexpr std::size_t kTablePhotos = 4;

// The console report, then a table of each render against its floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool plain = run.run_type == Run::RT_Iteration;
            if (!plain && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.function_name;
            // A median replaces the single runs it summarises.
            if (plain && medians_.count(name)) continue;
            if (!plain) medians_.insert({name, true});
            seconds_[name] = run.GetAdjustedRealTime() * UnitSeconds(run.time_unit);
            counters_[name] = run.counters;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %-6s %10s", "layout", "tmpl", "floor ms");
        for (std::size_t p = 0; p < kTablePhotos; ++p) std::printf(" %14s %6s", Photos()[p].label.c_str(), "x");
        std::printf("\n");
        for (const LayoutSample& s : DrawingLayoutSamples()) {
            const std::string id = TemplateId(*s.tmpl);
            const double floor = Get("Floor/" + id);
            std::printf("%-12s %-6s %10.3f", s.layoutName.c_str(), id.c_str(), floor * 1e3);
            for (std::size_t p = 0; p < kTablePhotos; ++p) {
                const double t = Get("Render/" + Photos()[p].label + "/" + id);
                std::printf(" %14.3f %6.2f", t * 1e3, floor > 0 ? t / floor : 0.0);
            }
            std::printf("\n");
        }
        // Each large JPEG's render against its floor and the decoder alone, over the layouts.
        for (const char* label : {"jpeg4000x3000", "jpeg6000x4000"}) {
            const double alone = Get(std::string("JpegDecodeAlone/") + label);
            std::vector<double> ratios;
            for (const LayoutSample& s : DrawingLayoutSamples()) {
                const std::string id = TemplateId(*s.tmpl);
                ratios.push_back(Get(std::string("Render/") + label + "/" + id) / (Get("Floor/" + id) + alone));
            }
            std::sort(ratios.begin(), ratios.end());
            std::printf(
                "%s: decoder alone at 1/8 %.3f ms; render / (floor + decoder alone): median %.3f, %.3f to %.3f\n",
                label, alone * 1e3, ratios[ratios.size() / 2], ratios.front(), ratios.back());
        }
        // The BMP's render against its floor and reading its bytes alone.
        {
            const double alone = Get("BmpReadAlone/3000x2000");
            std::vector<double> ratios;
            for (const LayoutSample& s : DrawingLayoutSamples()) {
                const std::string id = TemplateId(*s.tmpl);
                ratios.push_back(Get("Render/bmp3000x2000/" + id) / (Get("Floor/" + id) + alone));
            }
            std::sort(ratios.begin(), ratios.end());
            std::printf("bmp3000x2000: read alone %.3f ms; render / (floor + read alone): median %.3f, %.3f to %.3f\n",
                        alone * 1e3, ratios[ratios.size() / 2], ratios.front(), ratios.back());
        }
        const std::string first = TemplateId(*DrawingLayoutSamples().front().tmpl);
        std::printf("\nOne render on %s, and its peak resident size beyond the program's own:\n", first.c_str());
        for (const Photo& p : Photos()) {
            const auto peak = counters_.find("PeakResident/" + p.label);
            const double kib = peak != counters_.end() && peak->second.count("peak_beyond_KiB")
                                   ? double(peak->second.at("peak_beyond_KiB"))
                                   : 0.0;
            std::printf("  %-26s %10.3f ms %10.0f KiB\n", p.label.c_str(), Get("Render/" + p.label + "/" + first) * 1e3,
                        kib);
        }
        const double bare = Get("StartUp/bare_window");
        const double line = Get("StartUp/chinese_line");
        const double program = Get("StartUp/first_certificate");
        std::printf("\nstart-up: bare window %.1f ms, window with a line of Chinese %.1f ms, first certificate %.1f ms;"
                    " ratio %.2f to the bare window, %.2f to the line of Chinese\n",
                    bare * 1e3, line * 1e3, program * 1e3, bare > 0 ? program / bare : 0.0,
                    line > 0 ? program / line : 0.0);
        const auto memory = counters_.find("ResidentSize");
        if (memory != counters_.end()) {
            auto c = [&](const char* k) { return memory->second.count(k) ? double(memory->second.at(k)) : 0.0; };
            std::printf("resident size: after a first round of %.0f renders %.0f KiB, after 2000 renders %.0f KiB, "
                        "growth %.0f KiB\n",
                        c("first_round"), c("rss_after_first_round_KiB"), c("rss_after_2000_KiB"), c("growth_KiB"));
        }
        std::fflush(stdout);
    }

private:
    static double UnitSeconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        default:
            return 1.0;
        }
    }
    double Get(const std::string& name) const
    {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
    std::map<std::string, benchmark::UserCounters> counters_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    Photos() = MakePhotos(dir.path());
    if (Photos().empty()) return 1;

    // The real main window, with the start page and the update information kept on this machine.
    KeepStartOnThisMachine();
    rt::SetPictureLookup(&BuiltInPicture);
    const rt::UnitRef window = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();

    const auto samples = DrawingLayoutSamples();
    for (const LayoutSample& s : samples) {
        const std::string id = TemplateId(*s.tmpl);
        benchmark::RegisterBenchmark(("Floor/" + id).c_str(), BM_Floor, s.tmpl)->Unit(benchmark::kMicrosecond);
        for (std::size_t p = 0; p < Photos().size(); ++p)
            if (p < kTablePhotos || &s == &samples.front())
                benchmark::RegisterBenchmark(("Render/" + Photos()[p].label + "/" + id).c_str(), BM_Render, s.tmpl, p)
                    ->Unit(benchmark::kMicrosecond);
    }
    for (std::size_t p = 0; p < Photos().size(); ++p) {
        if (Photos()[p].label.rfind("jpeg", 0) == 0)
            benchmark::RegisterBenchmark(("JpegDecodeAlone/" + Photos()[p].label).c_str(), BM_JpegDecodeAlone, p)
                ->Unit(benchmark::kMicrosecond);
        if (Photos()[p].label == "bmp3000x2000")
            benchmark::RegisterBenchmark("BmpReadAlone/3000x2000", BM_BmpReadAlone, p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PeakResident/" + Photos()[p].label).c_str(), BM_PeakResident,
                                     samples.front().tmpl, p)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("StartUp/bare_window", BM_StartUp, "startup_bare_window")
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/chinese_line", BM_StartUp, "startup_chinese_line")
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/first_certificate", BM_StartUp, "startup_first_certificate")
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResidentSize", BM_ResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    rt::CloseWindow(window);
    QApplication::processEvents();
    return 0;
}
