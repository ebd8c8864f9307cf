/*
 * Gathers labelled benchmark runs while they are reported and, once all are done, prints a
 * comparison table for each product and block size. ReportRuns files each accepted run's realtime
 * counter under a group key and a row name; Finalize then sorts the names and turns the figures
 * into medians and ratios. Both first pass through the base reporter, so its own output comes
 * before these tables.
 */
#include "tools/hostbench/PeerTable.h"

#include <algorithm>
#include <cstdio>

namespace talvane::bench
{
void PeerTableReporter::ReportRuns (const std::vector<Run>& runs)
{
    SideBySideReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        const auto& label = run.report_label;
        // "Vorrel Saturator@64#default" splits into the key "Vorrel Saturator@64" and the row
        // "default". Aggregates, failed runs and labels lacking either mark are left out of the
        // tables.
        const auto hash = label.find ('#');
        const auto counter = run.counters.find ("realtime");
        if (run.run_type != Run::RT_Iteration || run.error_occurred || hash == std::string::npos ||
            label.find ('@') == std::string::npos || counter == run.counters.end())
            continue;

        const auto key = label.substr (0, hash);
        const auto row = label.substr (hash + 1);
        if (groups.count (key) == 0)
            order.push_back (key);
        auto& group = groups[key];
        auto& names = row.rfind ('~', 0) == 0 ? group.peers : group.rows;
        // Repetitions share this pair, and the smallest one seen decides a row's place, so the
        // order in which runs arrive does not matter.
        const std::pair<int64_t, int64_t> at{ run.family_index, run.per_family_instance_index };
        if (std::find (names.begin(), names.end(), row) == names.end())
        {
            names.push_back (row);
            group.firstInstance[row] = at;
        }
        group.firstInstance[row] = std::min (group.firstInstance[row], at);
        group.figures[row].push_back (counter->second.value);
    }
}

void PeerTableReporter::Finalize()
{
    SideBySideReporter::Finalize();
    auto& out = GetOutputStream();
    char cell[256];

    for (const auto& key : order)
    {
        auto& group = groups[key];
        for (auto* names : { &group.rows, &group.peers })
            std::sort (names->begin(), names->end(),
                       [&group] (const std::string& a, const std::string& b)
                       { return group.firstInstance[a] < group.firstInstance[b]; });
        const auto at = key.find ('@');
        out << "\n"
            << key.substr (0, at) << " at 48 kHz, " << key.substr (at + 1)
            << "-sample blocks: realtime factor (median of the repetitions), ours / peer\n";

        std::vector<double> peerFigures;
        for (const auto& peer : group.peers)
        {
            peerFigures.push_back (median (group.figures.at (peer)));
            std::snprintf (cell, sizeof (cell), "  peer %-32s %9.1f x\n", peer.substr (1).c_str(), peerFigures.back());
            out << cell;
        }

        std::snprintf (cell, sizeof (cell), "  %-30s %9s", "", "ours");
        out << cell;
        for (const auto& peer : group.peers)
        {
            // Names are cut to 12 characters so that each heading is as wide as the ratio cells
            // below: 2 + 12 against 2 + 11 + "x".
            std::snprintf (cell, sizeof (cell), "  %12.12s", peer.substr (1).c_str());
            out << cell;
        }
        out << "\n";

        for (const auto& row : group.rows)
        {
            const double ours = median (group.figures.at (row));
            std::snprintf (cell, sizeof (cell), "  %-30s %9.1f", row.c_str(), ours);
            out << cell;
            for (const double peer : peerFigures)
            {
                // Ours at 300 against a peer at 150 prints 2.00x; a peer figure of zero prints
                // 0.00x instead of dividing by it.
                std::snprintf (cell, sizeof (cell), "  %11.2fx", peer > 0.0 ? ours / peer : 0.0);
                out << cell;
            }
            out << "\n";
        }
    }
}

int runWithPeerTable (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    PeerTableReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
} // namespace talvane::bench
