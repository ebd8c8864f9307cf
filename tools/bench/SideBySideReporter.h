#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace reverbbench
{
// Console output as usual, then one table of the "realtime" counter with the
// baseline and today's code side by side. A benchmark labels its run
// "<row>|old" or "<row>|new"; repetitions of a row are summarised by their
// median, which shrugs off a run disturbed by other work on the machine.
class SideBySideReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto bar = run.report_label.rfind ('|');
            const auto counter = run.counters.find ("realtime");
            if (run.run_type != Run::RT_Iteration || run.error_occurred || bar == std::string::npos ||
                counter == run.counters.end())
                continue;

            const auto row = run.report_label.substr (0, bar);
            if (rows.count (row) == 0)
                order.push_back (row);
            auto& figures = rows[row];
            // Rows in registration order, however the runs were interleaved.
            const std::pair<int64_t, int64_t> at{ run.family_index, run.per_family_instance_index };
            figures.firstInstance =
                figures.old.empty() && figures.now.empty() ? at : std::min (figures.firstInstance, at);
            (run.report_label.substr (bar + 1) == "old" ? figures.old : figures.now).push_back (counter->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (order.empty())
            return;

        std::sort (order.begin(), order.end(),
                   [this] (const std::string& a, const std::string& b)
                   { return rows[a].firstInstance < rows[b].firstInstance; });

        auto& out = GetOutputStream();
        out << "\nRealtime factor (seconds of audio per second of CPU), median of the repetitions\n";
        char line[160];
        std::snprintf (line, sizeof (line), "%-34s %10s %10s %8s\n", "", "baseline", "today", "ratio");
        out << line;

        for (const auto& row : order)
        {
            const auto& f = rows[row];
            const double old = median (f.old), now = median (f.now);
            if (old > 0.0)
                std::snprintf (line, sizeof (line), "%-34s %10.1f %10.1f %7.2fx\n", row.c_str(), old, now, now / old);
            else
                std::snprintf (line, sizeof (line), "%-34s %10s %10.1f %8s\n", row.c_str(), "-", now, "-");
            out << line;
        }
    }

protected:
    static double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        std::sort (values.begin(), values.end());
        const auto mid = values.size() / 2;
        return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
    }

private:
    struct Figures
    {
        std::vector<double> old, now;
        std::pair<int64_t, int64_t> firstInstance;
    };

    std::vector<std::string> order;
    std::map<std::string, Figures> rows;
};

// Runs the registered benchmarks with the side-by-side table; the usual
// command line (filters, repetitions, random interleaving) applies.
inline int runSideBySide (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
} // namespace reverbbench
