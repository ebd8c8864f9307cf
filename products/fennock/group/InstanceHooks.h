#pragma once

namespace fennock::group
{
// How the registry and peer editors reach an instance. Called on the message
// thread, outside the registry lock except for trimDb and setLabel.
class InstanceHooks
{
public:
    virtual ~InstanceHooks() = default;

    // A peer starts riding this instance's output trim: tell the editor and
    // begin a change gesture on `trim`.
    virtual void beginTrimGesture() = 0;
    // Sets `trim` (clamped to ±12 dB, snapped to its step) as a host edit.
    virtual void setTrimDb (float db) = 0;
    virtual void endTrimGesture() = 0;
    virtual float trimDb() = 0;
    // Makes the text (null = empty) the user label and writes the effective
    // label, NUL-terminated, into the 64-byte buffer.
    virtual void setLabel (const char* utf8, char* out) = 0;
};
} // namespace fennock::group
