// What one render costs beside its floor (decoding the template's background
// and drawing it once), for one template of each drawing layout, with the
// default photo, a large JPEG photo and a large BMP photo; the start-up to the
// first certificate beside a bare Qt window; resident size over many renders.

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "command_line.h"
#include "layouts.h"
#include "main_window.h"
#include "main_window_units.h"
#include "maker_addresses.h"
#include "pictures.h"
#include "renderer.h"
#include "user_actions.h"
#include "windows.h"

#include <QApplication>
#include <QColor>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

using namespace main_units;

struct Photo {
    std::string label;
    std::string path;  // empty: the default photo
};

struct LayoutSample {
    std::string layoutName;
    const CertificateTemplate* tmpl;
};

std::vector<Photo>& Photos()
{
    static std::vector<Photo> photos;
    return photos;
}

// A picture with the statistics of a photograph: smooth shading, edges, fine
// texture and sensor noise, so that it compresses as a photo does.
QImage PhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 24) & 15) - 8;
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const double shade = 0.5 + 0.3 * std::sin(fx * 7.0 + fy * 3.0) * std::cos(fy * 5.0 - fx * 2.0);
            const double texture = 0.08 * std::sin(x * 0.21 + std::sin(y * 0.05) * 6.0) * std::sin(y * 0.17);
            const bool edge = ((x / 300 + y / 250) & 1) != 0;
            const double v = std::clamp(shade + texture + (edge ? 0.12 : 0.0), 0.0, 1.0);
            const int r = std::clamp(int(v * 230 + 20 * fx) + noise(), 0, 255);
            const int g = std::clamp(int(v * 200 + 40 * fy) + noise(), 0, 255);
            const int b = std::clamp(int(v * 170 + 60 * (1 - fx)) + noise(), 0, 255);
            row[x] = qRgb(r, g, b);
        }
    }
    return image;
}

bool WritePicture(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    QImageWriter writer(path, format);
    if (quality >= 0) writer.setQuality(quality);
    return writer.write(image);
}

// The first template of each layout that draws and presents a certificate.
std::vector<LayoutSample> DrawingLayoutSamples()
{
    const std::pair<const TemplateLayout*, const char*> layouts[] = {
        {&MiscellanyCardLayout, "Miscellany"}, {&GirlCardLayout, "Girl"},
        {&CommonCardLayout, "Common"},         {&GraduationCardLayout, "Graduation"},
        {&AgentCardLayout, "Agent"},           {&RedMemberCardLayout, "RedMember"},
        {&GreenMemberCardLayout, "GreenMember"}, {&MartialSectCardLayout, "MartialSect"},
        {&DegreeCardLayout, "Degree"},         {&ZodiacCardLayout, "Zodiac"},
    };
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

// What the JPEG decoder alone needs for the large photo at the photo box's
// size, from bytes already in memory: the part of a render no reading or
// drawing can save.
void BM_JpegDecodeAlone(benchmark::State& state)
{
    QFile file(QString::fromStdString(Photos()[1].path));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no photo");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(QSize(72, 84));
        benchmark::DoNotOptimize(reader.read());
    }
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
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
            const Photo& p = Photos()[(turn / samples.size()) % Photos().size()];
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
    for (auto _ : state) {
        renderUntil(10);
        const long after10 = ResidentKiB();
        renderUntil(2000);
        const long after2000 = ResidentKiB();
        state.counters["renders"] = renders;
        state.counters["rss_after_10_KiB"] = double(after10);
        state.counters["rss_after_2000_KiB"] = double(after2000);
        state.counters["growth_KiB"] = double(after2000 - after10);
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
        std::printf("\n%-12s %-6s %10s %10s %6s %10s %6s %10s %6s\n", "layout", "tmpl", "floor ms", "default",
                    "x", "jpeg", "x", "bmp", "x");
        for (const LayoutSample& s : DrawingLayoutSamples()) {
            const std::string id = TemplateId(*s.tmpl);
            const double floor = Get("Floor/" + id);
            std::printf("%-12s %-6s %10.3f", s.layoutName.c_str(), id.c_str(), floor * 1e3);
            for (const Photo& p : Photos()) {
                const double t = Get("Render/" + p.label + "/" + id);
                std::printf(" %10.3f %6.2f", t * 1e3, floor > 0 ? t / floor : 0.0);
            }
            std::printf("\n");
        }
        std::printf("JPEG decoder alone, large photo at the box's size: %.3f ms\n",
                    Get("JpegDecodeAlone/jpeg4000x3000") * 1e3);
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
            std::printf("resident size: after 10 renders %.0f KiB, after 2000 renders %.0f KiB, growth %.0f KiB\n",
                        c("rss_after_10_KiB"), c("rss_after_2000_KiB"), c("growth_KiB"));
        }
        std::fflush(stdout);
    }

private:
    static double UnitSeconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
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
    const QString jpeg = dir.filePath("photo 4000x3000.jpg");
    const QString bmp = dir.filePath("photo 3000x2000.bmp");
    if (!WritePicture(PhotoLike(4000, 3000), jpeg, "JPG", 90) || !WritePicture(PhotoLike(3000, 2000), bmp, "BMP"))
        return 1;
    std::printf("photos: %s %lld bytes, %s %lld bytes\n", qPrintable(QFileInfo(jpeg).fileName()),
                static_cast<long long>(QFileInfo(jpeg).size()), qPrintable(QFileInfo(bmp).fileName()),
                static_cast<long long>(QFileInfo(bmp).size()));
    Photos() = {{"default", ""}, {"jpeg4000x3000", jpeg.toStdString()}, {"bmp3000x2000", bmp.toStdString()}};

    // The real main window, with the start page and the update information kept on this machine.
    rt::SetCommandRunnerForTesting([](std::string_view, bool) { return 0; });
    maker::SetServersForTesting(maker::Servers{"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9"});
    const rt::UnitRef window = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();

    for (const LayoutSample& s : DrawingLayoutSamples()) {
        const std::string id = TemplateId(*s.tmpl);
        benchmark::RegisterBenchmark(("Floor/" + id).c_str(), BM_Floor, s.tmpl)->Unit(benchmark::kMicrosecond);
        for (std::size_t p = 0; p < Photos().size(); ++p)
            benchmark::RegisterBenchmark(("Render/" + Photos()[p].label + "/" + id).c_str(), BM_Render, s.tmpl, p)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("JpegDecodeAlone/jpeg4000x3000", BM_JpegDecodeAlone)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StartUp/bare_window", BM_StartUp, "startup_bare_window")
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/chinese_line", BM_StartUp, "startup_chinese_line")
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/first_certificate", BM_StartUp, "startup_first_certificate")
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResidentSize", BM_ResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    rt::CloseWindow(window);
    QApplication::processEvents();
    return 0;
}
