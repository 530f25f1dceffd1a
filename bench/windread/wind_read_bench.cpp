// The wind reader on the corpus: for each digit reader, how many displays it reads
// right, wrong and not at all, per look and in all; then the time of one read.
//
// The program's own reader starts knowing nothing and learns as a player would
// teach it: from the displays it was unsure of, once the player has typed them.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "support/wind_looks.h"
#include "windread/glyph_templates.h"
#include "windread/tesseract_reader.h"
#include "windread/wind_read.h"

namespace {

using windread::TargetSide;

struct Tally {
    int right = 0, wrong = 0, unsure = 0;
};

windread::GreyImage greyOf(const QImage& image) {
    // QImage pads each row to a multiple of four bytes, so the row step has to be passed along
    // with the width: five pixels of three bytes take 16 bytes, not 15.
    return windread::luminanceOf(image.constBits(), image.width(), image.height(),
                                 image.bytesPerLine());
}

TargetSide sideOf(const wind_looks::Display& d) {
    return d.targetRight ? TargetSide::Right : TargetSide::Left;
}

// One drawn display with the answer it should give. `look` indexes wind_looks::looks() and groups
// the tallies in report().
struct Sample {
    std::size_t look;
    windread::GreyImage grey;
    wind_looks::Display display;
    std::string expected;
};

std::vector<Sample> samples(int perLookAndScale, unsigned seed = wind_looks::kCorpusSeed) {
    std::vector<Sample> all;
    for (const wind_looks::Case& c : wind_looks::corpus(perLookAndScale, seed)) {
        const wind_looks::Look& look = wind_looks::looks()[c.look];
        all.push_back({c.look, greyOf(wind_looks::draw(look, c.display, c.scale, c.seed)),
                       c.display, wind_looks::expectedText(look, c.display).toStdString()});
    }
    return all;
}

// The digits of a typed wind, for teaching the own reader.
std::vector<int> digitsOf(const std::string& text) {
    // Everything but 0 to 9 is dropped, signs and points included, so "1.2" gives 1 and 2.
    std::vector<int> digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c - '0');
        }
    }
    return digits;
}

// Reads each sample once, in order, and sorts it into right, wrong or unsure. Teaching affects the
// later samples only if `learner` is the same object as `reader`; with a null `learner` nothing is
// taught.
void report(const char* name, windread::DigitReader& reader, const std::vector<Sample>& all,
            windread::GlyphTemplates* learner) {
    std::map<std::size_t, Tally> perLook;
    Tally total;
    for (const Sample& s : all) {
        // The reader is told the target's true side, so finding the side is not part of what is
        // measured.
        const windread::WindReading r = windread::readWind(s.grey, reader, sideOf(s.display));
        Tally& t = perLook[s.look];
        // An unsure reading counts as unsure even if its text would match, and it is tallied
        // before the teaching, so a display never gains from its own correction.
        if (!r.sure) {
            ++t.unsure, ++total.unsure;
            const std::vector<int> typed = digitsOf(s.expected);
            // Glyphs and typed digits are paired by position. With different counts, say three
            // glyphs for two digits, the pairs could teach a wrong digit, so such a display
            // teaches nothing.
            if (learner && typed.size() == r.digits.size()) {
                for (std::size_t i = 0; i < typed.size(); ++i) {
                    learner->learn(r.digits[i], typed[i]);
                }
            }
        } else if (windread::windText(r) == s.expected) {
            ++t.right, ++total.right;
        } else {
            ++t.wrong, ++total.wrong;
            std::printf("  wrong: look %zu read %s, shown %s\n", s.look,
                        windread::windText(r).c_str(), s.expected.c_str());
        }
    }
    std::printf("%s: %zu displays\n", name, all.size());
    // The map is ordered by look index, so the lines come out in the same order for every reader.
    for (const auto& [look, t] : perLook) {
        std::printf("  look %zu (%s): %d right, %d wrong, %d unsure\n", look,
                    wind_looks::looks()[look].name, t.right, t.wrong, t.unsure);
    }
    // The division is in floating point: 45 right out of 50 prints as 90.0 %.
    const double n = double(all.size());
    std::printf("  all: %.1f %% right, %.2f %% wrong, %.1f %% unsure\n", 100 * total.right / n,
                100 * total.wrong / n, 100 * total.unsure / n);
}

// Built on the first call and then shared, so both benchmarks cycle through the same displays.
std::vector<Sample>& timingSamples() {
    static std::vector<Sample> all = samples(4);
    return all;
}

void BM_TesseractRead(benchmark::State& state) {
    // Constructed outside the loop, which keeps loading the model out of the time per read. main()
    // has already left if a reader on the same directory did not start.
    windread::TesseractReader reader(TESSERACT_DATA_DIR);
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample& s = timingSamples()[i++ % timingSamples().size()];
        benchmark::DoNotOptimize(windread::readWind(s.grey, reader, sideOf(s.display)));
    }
}
BENCHMARK(BM_TesseractRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Times the search for the glyph line alone, without any digit reader, to set beside the full read
// above.
void BM_FindGlyphLine(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample& s = timingSamples()[i++ % timingSamples().size()];
        benchmark::DoNotOptimize(windread::findGlyphLine(s.grey));
    }
}
BENCHMARK(BM_FindGlyphLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that. With "offscreen" no display server is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int perLookAndScale = 30;
    const std::vector<Sample> all = samples(perLookAndScale);
    windread::TesseractReader tesseract(TESSERACT_DATA_DIR);
    if (!tesseract.started()) {
        std::fprintf(stderr, "no Tesseract model in %s\n", TESSERACT_DATA_DIR);
        return 1;
    }
    report("Tesseract", tesseract, all, nullptr);
    // The same looks in other places, directions and backgrounds: how the reader
    // does beyond the displays its tests name.
    for (const unsigned seed : {424242u, 99u, 7u, 31337u}) {
        const std::string name = "Tesseract, fresh corpus " + std::to_string(seed);
        report(name.c_str(), tesseract, samples(perLookAndScale, seed), nullptr);
    }
    windread::GlyphTemplates own;
    // `own` is both reader and learner here, so its figures depend on the order of the samples and
    // include the early displays it could not yet know.
    report("own glyphs, learning from corrections", own, all, &own);
    // The reports above run on every start, whatever benchmark filter is given; the flags act only
    // on the timings from here on.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
