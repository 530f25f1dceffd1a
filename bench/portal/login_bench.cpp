// Login plus game page entry through the real HTTP client against the loopback
// double of the account service and the portal, on a recording window: the
// requests alone, without the web view. Run by hand:
//   bench_portal_login [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "net/http_client.h"
#include "portal/handlers.h"
#include "portal/server_groups.h"
#include "support/portal_double.h"
#include "support/recording_ui.h"

namespace {

using ui::Control;

void LoginPlusEntry(benchmark::State& state) {
    QTemporaryDir folder;
    portal_testing::PortalDouble server;
    net::HttpClientOptions options;
    options.tls = server.clientTls();
    net::HttpClient http(options);
    portal::PortalServices services{http,
                                    QDir(folder.path()).filePath("morvath-aid"),
                                    server.accountHost(),
                                    server.portalHost(),
                                    {}};
    testing_support::RecordingUi ui;
    for (const portal::ServerGroup& g : portal::kServerGroups) {
        ui.itemValues[Control::ServerGroupList] << g.value;
    }
    ui.indexes[Control::ServerGroupList] = portal::kInitialServerGroup;
    ui.texts[Control::UserNameBox] = QStringLiteral("u");
    ui.texts[Control::PasswordBox] = QStringLiteral("p");
    portal::PortalState portalState;

    portal::startLogin(ui, portalState, services);  // the first round sets up the connections
    if (!portalState.loggedIn) {
        state.SkipWithError("the login against the double failed");
        return;
    }
    for (auto _ : state) {
        portal::startLogin(ui, portalState, services);
    }
    if (!portalState.loggedIn) {
        state.SkipWithError("a later login failed");
    }
}
BENCHMARK(LoginPlusEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
