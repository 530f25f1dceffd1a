// The HTTP client against a portal that floods its header block: how long until
// the answer is refused, and how long a cancel (the main window closing) takes to
// end a request whose header lines drip in without end. Run by hand:
//   bench_portal_header_flood [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "net/http_client.h"
#include "support/header_flood.h"

namespace {

using portal_testing::HeaderFlood;

void RefuseFlood(benchmark::State& state, HeaderFlood::Kind kind) {
    HeaderFlood flood(kind);
    net::HttpClient http;
    const QByteArray url = "http://" + flood.host().toLatin1() + "/go";
    for (auto _ : state) {
        if (!http.fetch(url).body.isEmpty()) {
            state.SkipWithError("the flooded answer was not refused");
            return;
        }
    }
    state.counters["sent_KiB_per_request"] =
        double(flood.bytesSent) / 1024.0 / double(std::max(flood.requests, 1));
}
BENCHMARK_CAPTURE(RefuseFlood, SetCookies, HeaderFlood::Kind::SetCookies)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RefuseFlood, LongLine, HeaderFlood::Kind::LongLine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From cancel() to the blocked fetch returning.
void CancelDuringHeaderDrip(benchmark::State& state) {
    HeaderFlood flood(HeaderFlood::Kind::Drip);
    flood.dripIntervalMs = 20;
    const QByteArray url = "http://" + flood.host().toLatin1() + "/go";
    for (auto _ : state) {
        net::HttpClient http;
        QElapsedTimer sinceCancel;
        QTimer::singleShot(200, [&] {
            sinceCancel.start();
            http.cancel();
        });
        http.fetch(url);
        state.SetIterationTime(double(sinceCancel.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(CancelDuringHeaderDrip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
