/*
 * Checks how serviceUrlFromSettings turns the stored service address into the endpoint for checks.
 * An accepted address loses a trailing slash and gains /api/updates; an absent, empty or refused
 * one gives the default endpoint.
 */
#include "shared/services/updates/UpdateService.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using vantor4::ui::detail::SharedSettingsFile;

TEST (UpdateService, EndpointComesFromTheSettingOrTheDefault)
{
    struct Case
    {
        const char* stored; // nullptr: key absent
        const char* endpoint;
    };

    const Case cases[] = {
        { nullptr, "https://updates.talvaneaudio.com/api/updates" },
        { "https://staging.talvaneaudio.com/", "https://staging.talvaneaudio.com/api/updates" },
        { "http://127.0.0.1:8123", "http://127.0.0.1:8123/api/updates" },
        { "http://localhost:8123/", "http://localhost:8123/api/updates" },
        { "http://[::1]:8123", "http://[::1]:8123/api/updates" },
        // No plain http off this machine, no other schemes, nothing that hides a host.
        { "http://updates.talvaneaudio.com", "https://updates.talvaneaudio.com/api/updates" },
        { "http://127.0.0.1.example.com", "https://updates.talvaneaudio.com/api/updates" },
        { "http://127.0.0.1:80@example.com", "https://updates.talvaneaudio.com/api/updates" },
        { "ftp://127.0.0.1", "https://updates.talvaneaudio.com/api/updates" },
        { "", "https://updates.talvaneaudio.com/api/updates" },
        { "https://a.com/x?y=1", "https://updates.talvaneaudio.com/api/updates" },
    };

    for (const auto& c : cases)
    {
        // A new folder for each row, so that the row without a key cannot see a value stored by
        // another.
        talvane::test::ScopedAppDataFolder appData;
        const auto settings = SharedSettingsFile::instance();
        if (c.stored != nullptr)
            SharedSettingsFile::setValue (settings, talvane::updates::kServiceAddressKey, juce::String (c.stored));

        EXPECT_EQ (talvane::updates::serviceUrlFromSettings (settings), juce::String (c.endpoint))
            << (c.stored != nullptr ? c.stored : "(absent)");
    }
}
