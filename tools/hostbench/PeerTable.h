#pragma once

#include "tools/bench/SideBySideReporter.h"

#include <map>
#include <string>
#include <vector>

namespace talvane::bench
{
// The side-by-side reporter, then one table per product and block size: our
// rows' realtime factors (median of the repetitions) and each as a multiple
// of every peer's figure from the same run. Runs take part through their
// label, "<product>@<block>#<row>", a peer's row starting with "~".
class PeerTableReporter : public reverbbench::SideBySideReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Group
    {
        std::vector<std::string> rows, peers;
        std::map<std::string, std::vector<double>> figures;
        std::map<std::string, std::pair<int64_t, int64_t>> firstInstance; // rows in registration order
    };

    std::vector<std::string> order;
    std::map<std::string, Group> groups;
};

// Runs the registered benchmarks with both tables; the usual command line applies.
int runWithPeerTable (int argc, char** argv);
} // namespace talvane::bench
