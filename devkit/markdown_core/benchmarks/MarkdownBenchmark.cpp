// Throughput of the push body's two steps over realistic chat messages, next
// to a memcpy and a plain scan of the same UTF-16 data, and the cost per MiB
// of the hostile shapes at 64 Ki, 256 Ki and 1 Mi characters: a flat cost
// per character means linear time. Bytes are UTF-16 bytes of the input.
// Each shape also counts the page faults per run: memory touched for the
// first time, which costs far more than the scans do once a message is large
// enough that the allocator hands out fresh pages for every run.
#include "html_text/HtmlToPlainText.h"
#include "markdown_engine/MarkdownToHtml.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstring>
#include <functional>
#include <random>

#include <sys/resource.h>

namespace {

// The corpus keeps growing until its UTF-16 bytes reach 4 MiB; the last message may take it a
// little past.
constexpr qsizetype kCorpusBytes = 4 * 1024 * 1024;

// Chat lines of 20 B to 4 KiB with the constructs people type.
QStringList messageCorpus()
{
    // Built once; messages are drawn from these pieces at random, so every construct turns up
    // throughout the corpus.
    static const QStringList fragments = {
        QStringLiteral("Sounds good, see you at *ten*. "),
        QStringLiteral("The build of `release-9` failed again on **arm64**. "),
        QStringLiteral(
            "Details are in [the ticket](https://tracker.example.org/T-4711 \"T-4711\"). "),
        QStringLiteral("Ping <ops@example.org> or <https://status.example.org> if it's down. "),
        QStringLiteral("\n\n- first point\n- second _point_\n- third\n\n"),
        QStringLiteral("\n\n1. check logs\n2. restart `halvexd`\n3. report\n\n"),
        QStringLiteral("\n\n> quoted from above:\n> it works on my machine\n\n"),
        QStringLiteral("\n\n    int main() { return 0; }\n    // a code block\n\n"),
        QStringLiteral("# Summary\n"),
        QStringLiteral("Use snake_case_names and 2*3*4 & a < b comparisons freely. "),
        QStringLiteral("![diagram](https://files.example.org/d.png) "),
        QStringLiteral("Grüße aus Köln, до встречи, 明天见 🙂 "),
    };
    // A fixed seed gives the same corpus on every run, so results from different builds compare
    // message for message.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> fragment(0, int(fragments.size()) - 1);
    // Sizes are drawn log-uniformly between 20 and 4096 bytes, so each doubling of size is as
    // likely as the next and short messages dominate by count.
    std::uniform_real_distribution<double> logSize(std::log(20.0), std::log(4096.0));
    QStringList messages;
    qsizetype bytes = 0;
    while (bytes < kCorpusBytes) {
        // Bytes become UTF-16 units by halving: a draw of 1000 bytes asks for 500 characters.
        const auto target = qsizetype(std::exp(logSize(random)) / 2);
        QString message;
        // Whole fragments are appended until the target is reached, and truncate cuts the
        // overshoot; the floor of exp(log 20) / 2 can come out as 9, which qMax lifts to 10.
        while (message.size() < target)
            message += fragments[fragment(random)];
        message.truncate(qMax<qsizetype>(10, target));
        // Two bytes per unit, the same measure utf16Bytes uses, so the corpus size and the
        // reported throughput agree.
        bytes += message.size() * 2;
        messages.append(message);
    }
    return messages;
}

const QStringList &corpus()
{
    // Built on first use, outside any timing loop, and shared by every benchmark that reads the
    // corpus.
    static const QStringList messages = messageCorpus();
    return messages;
}

const QStringList &corpusHtml()
{
    // Each message is converted once, so the plain-text benchmark times only its own step and
    // reads the output the converter really gives.
    static const QStringList html = [] {
        QStringList result;
        for (const QString &message : corpus())
            result.append(markdownToHtml(message, 0));
        return result;
    }();
    return html;
}

qsizetype utf16Bytes(const QStringList &texts)
{
    qsizetype bytes = 0;
    for (const QString &text : texts)
        bytes += text.size() * qsizetype(sizeof(QChar));
    return bytes;
}

// Each iteration runs the step over every text; DoNotOptimize keeps the unread result from being
// dropped. Throughput is counted in bytes of the input texts, so for the HTML step it is HTML
// bytes, not Markdown bytes.
void runOver(benchmark::State &state, const QStringList &texts,
             const std::function<QString(const QString &)> &step)
{
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(step(text));
    }
    state.SetBytesProcessed(state.iterations() * utf16Bytes(texts));
}

void markdownToHtmlOfMessages(benchmark::State &state)
{
    runOver(state, corpus(), [](const QString &text) { return markdownToHtml(text, 0); });
}

void htmlToPlainTextOfMessages(benchmark::State &state)
{
    runOver(state, corpusHtml(), [](const QString &html) { return htmlToPlainText(html, 1); });
}

void memcpyOfMessages(benchmark::State &state)
{
    const QStringList &texts = corpus();
    // Allocated once before the loop so that only the copying is timed; each iteration packs the
    // texts back to back from the start again.
    QByteArray target(utf16Bytes(texts), '\0');
    for (auto _ : state) {
        char *out = target.data();
        for (const QString &text : texts) {
            std::memcpy(out, text.constData(), size_t(text.size()) * sizeof(QChar));
            out += text.size() * qsizetype(sizeof(QChar));
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * utf16Bytes(texts));
}

void lineFeedCountOfMessages(benchmark::State &state)
{
    const QStringList &texts = corpus();
    for (auto _ : state) {
        qsizetype lineFeeds = 0;
        for (const QString &text : texts) {
            // The comparison adds 1 per line feed and 0 otherwise, a single pass with no work per
            // character beyond the test.
            for (const QChar c : text)
                lineFeeds += c == u'\n';
        }
        benchmark::DoNotOptimize(lineFeeds);
    }
    state.SetBytesProcessed(state.iterations() * utf16Bytes(texts));
}

BENCHMARK(markdownToHtmlOfMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(htmlToPlainTextOfMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(memcpyOfMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(lineFeedCountOfMessages)->Unit(benchmark::kMillisecond);

// A shape repeated to `characters` UTF-16 units.
QString filled(const QString &unit, qsizetype characters)
{
    // One more repetition than fits covers the remainder: unit "*a " and 8 characters give 8 / 3 +
    // 1 = 3 repeats, 9 units, cut to 8.
    return unit.repeated(characters / unit.size() + 1).left(characters);
}

struct HostileShape
{
    const char *name;
    std::function<QString(qsizetype)> make;
};

// Each shape yields exactly n units: nested_quotes and tabs add their tails to n - 2 and n - 1
// characters, the others are cut to n.
const HostileShape kShapes[] = {
    {"nested_quotes",
     [](qsizetype n) {
         return QString(n - 2, u'>') + QStringLiteral(" x");
     }},
    {"quote_lines",
     [](qsizetype n) {
         QString text;
         // Depth runs 1, 2, …, 200 and back to 1; a line of depth d holds 2d + 2 units.
         for (int depth = 1; text.size() < n; depth = depth % 200 + 1)
             text += QStringLiteral("> ").repeated(depth) + QStringLiteral("x\n");
         return text.left(n);
     }},
    {"stars",
     [](qsizetype n) {
         return QString(n, u'*');
     }},
    {"single_stars",
     [](qsizetype n) {
         return filled(QStringLiteral("*a "), n);
     }},
    {"brackets",
     [](qsizetype n) {
         return QString(n, u'[');
     }},
    {"open_links",
     [](qsizetype n) {
         return filled(QStringLiteral("[a]("), n);
     }},
    {"backticks",
     [](qsizetype n) {
         return QString(n, u'`');
     }},
    {"code_spans",
     [](qsizetype n) {
         return filled(QStringLiteral("`x` "), n);
     }},
    {"ampersands",
     [](qsizetype n) {
         return QString(n, u'&');
     }},
    {"less_than",
     [](qsizetype n) {
         return QString(n, u'<');
     }},
    {"autolink_starts",
     [](qsizetype n) {
         return filled(QStringLiteral("<a "), n);
     }},
    {"tabs",
     [](qsizetype n) {
         return QString(n - 1, u'\t') + u'x';
     }},
    {"list_items",
     [](qsizetype n) {
         return filled(QStringLiteral("- a\n"), n);
     }},
};

long minorPageFaults()
{
    rusage usage {};
    // ru_minflt counts pages the kernel supplied without disk I/O, for every thread of the
    // process.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void runOverShape(benchmark::State &state, const HostileShape &shape,
                  QString (*step)(const QString &, int))
{
    // The text is built before the first reading, so its own pages are not counted.
    const QString text = shape.make(state.range(0));
    const long faultsBefore = minorPageFaults();
    for (auto _ : state)
        benchmark::DoNotOptimize(step(text, 1));
    // kAvgIterations divides the total by the iteration count, giving faults per run.
    state.counters["faults"] = benchmark::Counter(double(minorPageFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void markdownToHtmlOfShape(benchmark::State &state, const HostileShape &shape)
{
    runOverShape(state, shape, &markdownToHtml);
}

void htmlToPlainTextOfShape(benchmark::State &state, const HostileShape &shape)
{
    runOverShape(state, shape, &htmlToPlainText);
}

// Runs while the program loads, before the benchmark main reads its flags: 13 shapes times 2 steps
// gives 26 benchmarks, each at 65536, 262144 and 1048576 characters.
const bool kShapesRegistered = [] {
    for (const HostileShape &shape : kShapes) {
        for (auto [prefix, run] : {std::pair {"markdownToHtml/", &markdownToHtmlOfShape},
                                   std::pair {"htmlToPlainText/", &htmlToPlainTextOfShape}}) {
            benchmark::RegisterBenchmark((std::string(prefix) + shape.name).c_str(), run, shape)
                ->Arg(64 << 10)
                ->Arg(256 << 10)
                ->Arg(1 << 20)
                ->Unit(benchmark::kMillisecond);
        }
    }
    // The value is never read; it only lets the registration run as an initialiser.
    return true;
}();

} // namespace
