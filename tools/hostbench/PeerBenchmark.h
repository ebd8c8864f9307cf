#pragma once

#include "tools/hostbench/HostedPlugin.h"

#include <functional>
#include <string>

namespace talvane::bench
{
// Products set beside the free plug-ins people use instead: each peer is an
// LV2 plug-in loaded by its URI through JUCE's LV2 hosting and fed the same
// noise, rate and block sizes as our rows, and the table at the end of a run
// prints ours / peer (see PeerTable.h). A peer not installed is skipped with
// a message (scripts/packages.sh bench installs them).
inline constexpr double kPeerRate = 48000.0;
inline constexpr int kPeerBlocks[] = { 64, 256, 512 };

// Optional settings a peer needs before it is timed (normalised values).
using PeerSetup = std::function<void (juce::AudioPluginInstance&)>;

// How a peer is timed when noise in is not how its product is timed (an
// instrument plays held notes): runs the benchmark's loop and reports
// "realtime", as timeNoiseBlocks does, which is the default.
using PeerTiming = std::function<void (benchmark::State&, juce::AudioPluginInstance&, double rate, int blockSize)>;

// Registers the peer's benchmark at every block size in kPeerBlocks; returns
// a value only so that registration can run at static initialisation.
int registerPeer (const char* product, const char* peerName, const char* uri, PeerSetup setup = {},
                  PeerTiming timing = {});

// The label one of our runs carries to be set against the product's peers.
std::string peerTableLabel (const char* product, int blockSize, const std::string& row);

// The product's channels as its buses show them (inputs, sidechain included, or outputs).
int channelsToFeed (const juce::AudioPluginInstance& plugin);
} // namespace talvane::bench

#define TALVANE_BENCH_PEER_JOIN2(a, b) a##b
#define TALVANE_BENCH_PEER_JOIN(a, b) TALVANE_BENCH_PEER_JOIN2 (a, b)

// One peer, in one line: TALVANE_BENCH_PEER ("Tarrow Delay", "ZamDelay", "urn:zamaudio:ZamDelay");
#define TALVANE_BENCH_PEER(...)                                                                                        \
    static const int TALVANE_BENCH_PEER_JOIN (peerRegistration, __LINE__) = talvane::bench::registerPeer (__VA_ARGS__)
