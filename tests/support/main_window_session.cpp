/*
 * Builds the real start window for headless tests, with commands recorded instead of run, the
 * update servers pointed at a given address and a fixed clock that counts its reads. The
 * destructor waits for the update hint check, then closes any of three named forms still open and
 * the window itself. MainWindowTest gives each test such a session aimed at a loopback port where
 * nothing listens, plus lookups of units and widgets by name within that window.
 */
#include "main_window_session.h"

#include "canvas_globals.h"
#include "clock.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "maker_addresses.h"
#include "renderer.h"
#include "service_doubles.h"
#include "unit_registry.h"
#include "update_hint_check.h"
#include "window_loading.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

MainWindowSession::MainWindowSession(std::string webServer)
{
    // Each command line is recorded with its wait flag and reported as exit code 0, so the system
    // runner is never called.
    RunCommandsWith([this](std::string_view line, bool wait) {
        commands.push_back({std::string(line), wait});
        return 0;
    });
    // The given address fills the first two entries of the servers, and the third stays a fixed
    // test host.
    UseServers(maker::Servers{webServer, webServer, "https://vellumo.test"});
    // The clock always returns the same moment and counts each read, which ReadsPerRender depends
    // on.
    FixClock([this] {
        ++clockReads;
        return rt::DateTime{2024, 5, 6, 12, 0, 0};
    });
    window = rt::LoadStartWindow(MainWindow());
}

MainWindowSession::~MainWindowSession()
{
    // The update hint check is waited for and pending events run before any window is closed.
    WaitForUpdateHintCheck();
    QApplication::processEvents();
    for (std::string_view form : {"GameCardForm", "MarriageForm", "DivorceForm"})
        if (const rt::UnitRef open = rt::FindWindow(form)) rt::CloseWindow(open);
    rt::CloseWindow(window);
    // Pending events run once more so that work queued by the closes happens within this session.
    offscreenCanvas = {};
    QApplication::processEvents();
}

void MainWindowTest::SetUp()
{
    // UnusedPort hands back a port just released, so the requests for update information find
    // nothing listening there.
    const std::uint16_t port = LoopbackHttpServer::UnusedPort();
    session.emplace("http://127.0.0.1:" + std::to_string(port));
    window = session->window;
    QApplication::processEvents();
}

void MainWindowTest::TearDown() { session.reset(); }

rt::UnitRef MainWindowTest::U(std::string_view name) const { return rt::FindUnit(window, name); }

QWidget* MainWindowTest::W(std::string_view name) const { return rt::detail::WidgetOf(U(name)); }

QWidget* MainWindowTest::Window() const { return rt::detail::WidgetOf(window); }

int MainWindowTest::ReadsPerRender()
{
    const int before = clockReads();
    RenderCertificate();
    // Counter difference across one RenderCertificate call; for example, 5 before and 7 after
    // gives 2.
    return clockReads() - before;
}

QRect VisibleInWindow(QWidget* w, QWidget* window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    // Clips by each ancestor up to the window; a child 100 wide at x 50 inside a parent 120 wide
    // at x 0 keeps x 50 to 119.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

}  // namespace testsupport
