#pragma once

#include "products/fennock/group/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace fennock::test
{
// An instance as the registry sees it: records every hook call in order.
struct SpyHooks : group::InstanceHooks
{
    std::vector<std::string> calls;
    float trim = 0.0f;
    std::string userLabel, trackName;
    std::function<void()> onEnd; // runs inside endTrimGesture
    std::function<void()> onSet; // runs inside setTrimDb

    void beginTrimGesture() override { calls.push_back ("begin"); }
    void setTrimDb (float db) override
    {
        trim = db;
        calls.push_back ("set " + std::to_string (db));
        if (onSet)
            onSet();
    }
    void endTrimGesture() override
    {
        calls.push_back ("end");
        if (onEnd)
            onEnd();
    }
    float trimDb() override { return trim; }
    void setLabel (const char* utf8, char* out) override
    {
        userLabel = utf8 != nullptr ? utf8 : "";
        group::copyLabel ((userLabel.empty() ? trackName : userLabel).c_str(), out);
    }

    int count (const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

// An instance that claims a slot in a registry and gives it back when it goes.
struct Member
{
    group::Registry& registry;
    SpyHooks hooks;
    int index;

    explicit Member (group::Registry& r) : registry (r), index (r.claim (&hooks)) {}
    ~Member() { registry.release (index, &hooks); }

    group::Slot& slot() { return registry.slot (index); }
    group::SlotHandle handle() { return registry.handleFor (index); }
    int varSlot() { return slot().varSlot.load(); }
};
} // namespace fennock::test
