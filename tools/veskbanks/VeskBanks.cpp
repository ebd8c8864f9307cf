// Writes the synthesizer's stand-in factory sounds: the core bank, the
// additions bank and the catalogue, as text files and as one C++ source that
// embeds them. Every choice comes from one seeded stream, so the output is the
// same on every run.
//   vesk_banks <output folder>
#include "products/vesk/engine/Random.h"
#include "products/vesk/engine/WavetableFactory.h"
#include "products/vesk/processor/ModRoutes.h"
#include "products/vesk/processor/VeskParameters.h"
#include "tools/veskbanks/VeskBankWords.h"

#include <cstring>
#include <iomanip>
#include <iostream>
#include <locale>
#include <map>
#include <set>
#include <sstream>

namespace veskbanks
{
namespace
{
// One modulation connection. Its slot number is not stored: presetXml takes it from the position
// in Preset::routes, so reordering that list renumbers the slots.
struct Route
{
    juce::String source, destination;
    double depth = 0.0, curve = 0.0;
    // curve reaches the XML only when writeCurve is true; otherwise the attribute is left out,
    // whatever curve holds.
    bool bipolar = true, writeCurve = false;
};

// A sound on its way to two outputs. The bank XML takes the name, tag, mpe flag, macros, values,
// routes and tables; the catalogue takes the name, type, group, description and tags. The name is
// what the two have in common.
struct Preset
{
    juce::String name, tag, type, group, desc;
    bool mpe = false;
    juce::StringArray macros, tags;
    // In the order first set, with one entry per id as long as it is filled through set().
    std::vector<std::pair<juce::String, double>> values;
    std::vector<Route> routes;
    // Oscillator number, counted from 1, and the name of its wavetable.
    std::vector<std::pair<int, juce::String>> tables;
};

// The single source of randomness. Each draw moves the state on, so adding, dropping or reordering
// one draw changes everything generated after it.
struct Stream
{
    std::uint64_t state;
    explicit Stream (std::uint64_t seed) : state (vesk::hashWords (seed, 7, 3)) {}
    // Keeps the top 24 of 64 bits and divides by 2^24, so the result runs from 0 up to but not
    // including 1.
    double unit() { return (double)(vesk::splitMix64 (state) >> 40) / 16777216.0; }
    double between (double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Gives 0..n-1 and needs n of at least 1. With n = 3, a unit of 0.5 becomes 1.5 and is cut to
    // 1.
    int below (int n) { return (int)(unit() * n) % n; }
    bool chance (double p) { return unit() < p; }
    template <typename T, size_t N> const T& pick (const T (&items)[N]) { return items[below ((int)N)]; }
};

// Up to four decimals, with a point as separator whatever the machine's locale, since the text
// goes into XML. Trailing zeros go but one digit stays after the point: 0.3500 becomes "0.35" and
// 14.0000 becomes "14.0".
juce::String number (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (4) << value;
    auto text = out.str();
    while (text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

// Sets a parameter to a value inside its range (choices, switches and
// integers rounded to a whole step).
void set (Preset& p, const juce::String& id, double value)
{
    // An unknown id ends the whole program with code 1, so a misspelt or renamed parameter stops
    // the run before any file is written.
    const auto& table = vesk::parameterTable();
    const int index = table.indexOf (id);
    if (index < 0)
    {
        std::cerr << "unknown parameter " << id << "\n";
        std::exit (1);
    }
    const auto& spec = *table[index].spec;
    // Floating and integer kinds use the range from the spec. A choice runs from 0 to its count
    // minus 1, and a switch from 0 to 1.
    double lo = spec.range.start, hi = spec.range.end;
    if (spec.kind == talvane::params::Kind::choice)
        lo = 0.0, hi = spec.choiceList.count - 1;
    else if (spec.kind == talvane::params::Kind::toggle || spec.kind == talvane::params::Kind::onOff)
        lo = 0.0, hi = 1.0;
    // Clamping comes before rounding, so a value beyond the range ends on its nearest limit.
    value = juce::jlimit (lo, hi, value);
    if (spec.kind != talvane::params::Kind::floating)
        value = std::round (value);
    // Setting an id again replaces its value in place, so the XML never holds two entries for one
    // parameter.
    for (auto& existing : p.values)
        if (existing.first == id)
        {
            existing.second = value;
            return;
        }
    p.values.push_back ({ id, value });
}

// The sound types a shelf tag can stand for, in the catalogue's spelling.
const juce::StringArray kTypes{ "Bass", "808", "Lead", "Pad", "Keys", "Pluck", "FX" };

// Tag pools per kind of sound. Each word here also stands in the tag list that catalogueJson
// writes; a new word has to be added there too.
const char* const kPadTags[] = { "Warm", "Soft", "Evolving", "Wide", "Ambient", "Dark", "Bright" };
const char* const kBassTags[] = { "Sub", "Punchy", "Growl", "Driven", "Dark", "Clean", "Glide" };
const char* const kLeadTags[] = { "Bright", "Driven", "Glide", "Wide", "Clean", "Growl" };
const char* const kKeysTags[] = { "Clean", "Warm", "Bright", "Soft", "Chord Glide", "Punchy" };
const char* const kPluckTags[] = { "Punchy", "Bright", "Clean", "Soft", "Dark" };
const char* const kFxTags[] = { "Evolving", "Ambient", "Wide", "Driven", "Dark" };

const char* const kPadDescs[] = { "Slow swell with a soft top",  "Wide bed that drifts over time",
                                  "Warm layer for long chords",  "Airy pad with a gentle motion",
                                  "Dark wash under a quiet mix", "Evolving texture, slow attack" };
const char* const kBassDescs[] = { "Round low end with a short bite", "Sub-heavy line for dense mixes",
                                   "Growling bass that opens up",     "Tight mono bass with glide",
                                   "Punchy bass for fast lines",      "Clean low end, steady level" };
const char* const kLeadDescs[] = { "Bright lead that cuts through", "Gliding mono lead", "Driven lead with a fast edge",
                                   "Wide lead for melodies", "Clean lead with soft vibrato" };
const char* const kKeysDescs[] = { "Electric keys with a soft bell", "Plain keys for chords",
                                   "Warm keys with a slow decay", "Bright keys that sit on top",
                                   "Struck glass keys, clear tail" };
const char* const kPluckDescs[] = { "Short pluck for arpeggios", "Bright pluck with a quick decay",
                                    "Soft pluck with a wooden tone", "Muted pluck for rhythm parts" };
const char* const kFxDescs[] = { "Rising noise sweep", "Metallic drone that moves", "Glitchy texture for fills",
                                 "Wide atmosphere with motion" };
const char* const kLearnDescs[] = { "One oscillator and a filter", "Shows the filter envelope",
                                    "Shows an LFO on the cutoff", "Shows unison and detune" };

const char* const kRouteDestinations[] = { "flt1Cutoff", "osc1WtPos",  "osc1Level", "flt1Reso",      "osc2WtPos",
                                           "osc1Pan",    "noiseLevel", "drift",     "osc1UniDetune", "lfo1Rate" };
const char* const kRouteSources[] = { "env2", "lfo1", "lfo2", "velocity", "modWheel", "note", "random", "aftertouch" };

template <size_t N> void addTags (Preset& p, Stream& r, const char* const (&pool)[N])
{
    // Draws one to three times from the pool. A repeated draw is dropped, so three draws may leave
    // fewer than three tags.
    const int count = 1 + r.below (3);
    for (int i = 0; i < count; ++i)
        p.tags.addIfNotAlreadyThere (pool[r.below ((int)N)]);
}

// The arguments are low and high limits in pairs, for attack, decay, sustain and release. The four
// draws happen in that order.
void envelope (Preset& p, Stream& r, int env, double a0, double a1, double d0, double d1, double s0, double s1,
               double r0, double r1)
{
    const auto prefix = "env" + juce::String (env);
    set (p, prefix + "Attack", r.between (a0, a1));
    set (p, prefix + "Decay", r.between (d0, d1));
    set (p, prefix + "Sustain", r.between (s0, s1));
    set (p, prefix + "Release", r.between (r0, r1));
}

// The voice of one preset: oscillators, filter, envelopes and effects shaped by its kind.
void voice (Preset& p, Stream& r, const juce::String& kind)
{
    // Sets what all kinds share, then the branch for the kind, then routes and macros. p.mpe has
    // to be decided before the call, because it changes the first route and adds a parameter at
    // the end.
    const auto tables = vesk::WavetableFactory::names();
    set (p, "osc1Engine", r.chance (0.7) ? 0 : 1);
    set (p, "osc1Level", r.between (0.55, 0.85));
    set (p, "osc1WtPos", r.between (0.0, 0.8));
    set (p, "osc1AnaShape", r.between (0.0, 1.0));
    // One to seven voices for a pad, one to three for other kinds.
    set (p, "osc1UniCount", 1 + r.below (kind == "Pad" ? 7 : 3));
    set (p, "osc1UniDetune", r.between (4.0, 30.0));
    p.tables.push_back ({ 1, tables[r.below (tables.size())] });
    if (r.chance (0.6))
    {
        set (p, "osc2On", 1);
        set (p, "osc2Engine", r.chance (0.6) ? 0 : 1);
        set (p, "osc2Level", r.between (0.3, 0.7));
        // Half of the sounds get 0, a quarter 1 and a quarter -1. The second draw happens only
        // when the first fails, so the number of draws differs between presets.
        set (p, "osc2Oct", r.chance (0.5) ? 0 : (r.chance (0.5) ? 1 : -1));
        set (p, "osc2Fine", r.between (-12.0, 12.0));
        set (p, "osc2WtPos", r.between (0.0, 1.0));
        if (r.chance (0.7))
            p.tables.push_back ({ 2, tables[r.below (tables.size())] });
    }
    // Model 4 is kept for the Glass kind, whose branch below sets the glass parameters; the others
    // get 0, 1 or 2.
    set (p, "flt1Model", kind == "Glass" ? 4 : r.below (3));
    set (p, "flt1Reso", r.between (0.05, 0.5));
    set (p, "env2Attack", r.between (0.0, 0.2));
    set (p, "env2Decay", r.between (0.1, 1.5));
    set (p, "env2Sustain", r.between (0.0, 0.6));
    set (p, "drift", r.between (0.0, 0.3));
    set (p, "outGain", r.between (-6.0, -2.0));

    if (kind == "Pad")
    {
        envelope (p, r, 1, 0.3, 2.5, 0.5, 3.0, 0.6, 1.0, 1.0, 4.0);
        set (p, "flt1Cutoff", r.between (600.0, 5000.0));
        set (p, "fxRevOn", 1);
        set (p, "revMix", r.between (0.2, 0.45));
        set (p, "revDecay", r.between (2.0, 6.0));
        set (p, "fxChoOn", r.chance (0.6) ? 1 : 0);
        set (p, "lfo1RateHz", r.between (0.1, 1.5));
    }
    else if (kind == "Bass")
    {
        envelope (p, r, 1, 0.0, 0.01, 0.15, 0.8, 0.4, 0.9, 0.05, 0.3);
        set (p, "osc1Oct", -1);
        set (p, "flt1Cutoff", r.between (200.0, 2000.0));
        set (p, "subOn", 1);
        set (p, "subLevel", r.between (0.3, 0.8));
        set (p, "voiceMode", r.chance (0.6) ? 1 : 0);
        set (p, "glideTime", r.between (0.0, 0.12));
        if (r.chance (0.4))
        {
            set (p, "drvOn", 1);
            set (p, "drvDrive", r.between (3.0, 18.0));
        }
    }
    else if (kind == "Lead")
    {
        envelope (p, r, 1, 0.0, 0.05, 0.2, 1.0, 0.7, 1.0, 0.1, 0.5);
        set (p, "flt1Cutoff", r.between (1500.0, 9000.0));
        set (p, "voiceMode", r.below (3));
        set (p, "glideTime", r.between (0.0, 0.2));
        set (p, "fxDlyOn", 1);
        set (p, "dlyMix", r.between (0.1, 0.3));
    }
    else if (kind == "Keys" || kind == "Glass")
    {
        // Glass shares the envelope, cutoff and reverb settings of Keys and adds its three filter
        // parameters in between.
        envelope (p, r, 1, 0.001, 0.01, 0.4, 2.0, 0.2, 0.6, 0.2, 0.8);
        set (p, "flt1Cutoff", r.between (1200.0, 8000.0));
        if (kind == "Glass")
        {
            set (p, "flt1GlassMaterial", r.between (0.0, 1.0));
            set (p, "flt1GlassSize", r.between (0.2, 0.8));
            set (p, "flt1GlassDamp", r.between (0.2, 0.7));
        }
        set (p, "fxRevOn", r.chance (0.5) ? 1 : 0);
        set (p, "revMix", r.between (0.1, 0.3));
    }
    else if (kind == "Pluck")
    {
        envelope (p, r, 1, 0.0, 0.005, 0.1, 0.6, 0.0, 0.1, 0.1, 0.4);
        set (p, "flt1Cutoff", r.between (800.0, 6000.0));
        set (p, "fxDlyOn", r.chance (0.5) ? 1 : 0);
        set (p, "dlyMix", r.between (0.1, 0.25));
    }
    else if (kind == "FX")
    {
        envelope (p, r, 1, 0.0, 3.0, 0.5, 6.0, 0.3, 1.0, 0.5, 6.0);
        set (p, "flt1Cutoff", r.between (300.0, 12000.0));
        set (p, "noiseOn", 1);
        set (p, "noiseLevel", r.between (0.2, 0.6));
        set (p, "lfo1RateHz", r.between (0.05, 8.0));
        set (p, "lfo1Shape", r.below (5));
        set (p, "fxRevOn", 1);
        set (p, "revMix", r.between (0.3, 0.6));
    }
    else // Learn: the plainest voice
    {
        envelope (p, r, 1, 0.0, 0.1, 0.3, 1.0, 0.5, 1.0, 0.1, 0.6);
        set (p, "flt1Cutoff", r.between (800.0, 6000.0));
    }

    // Zero to five routes, or exactly one for Learn.
    const int routes = kind == "Learn" ? 1 : r.below (6);
    for (int slot = 0; slot < routes; ++slot)
    {
        Route route;
        // An MPE preset gives its first route to pressure, without drawing a source. If it drew no
        // routes at all, it gets no pressure route either.
        route.source = p.mpe && slot == 0 ? juce::String ("mpePressure") : juce::String (r.pick (kRouteSources));
        route.destination = r.pick (kRouteDestinations);
        route.depth = r.between (-0.5, 0.5);
        route.bipolar = r.chance (0.6);
        route.writeCurve = r.chance (0.3);
        // Drawn even when writeCurve is false, so that flag does not shift the draws that follow.
        route.curve = r.between (-0.5, 0.5);
        p.routes.push_back (route);
    }
    if (r.chance (0.35))
    {
        const int macros = 1 + r.below (4);
        // A name and its route are added together, so macro number m + 1 always belongs to the
        // name at index m. At most five routes exist by now and at most four are added, which
        // stays below the limit of 12.
        for (int m = 0; m < macros && (int)p.routes.size() < 12; ++m)
        {
            p.macros.add (r.pick (kMacroNames));
            // The items of a braced list are evaluated from left to right, so the destination is
            // drawn before the depth.
            p.routes.push_back ({ "macro" + juce::String (m + 1), r.pick (kRouteDestinations), r.between (0.1, 0.6),
                                  0.0, false, false });
        }
    }
    if (p.mpe)
        set (p, "mpeEnable", 1);
}

// "Slow Pour": the soft pad a new instance starts with.
Preset slowPour()
{
    // Written by hand and takes nothing from the stream, so editing a value here leaves the
    // generated sounds as they are.
    Preset p;
    p.name = "Slow Pour";
    p.tag = "Pad";
    p.type = "Pad";
    p.group = "factory";
    p.desc = "Soft pad that pours in slowly";
    p.tags = { "Soft", "Warm", "Ambient" };
    set (p, "osc1Engine", 0);
    set (p, "osc1Level", 0.7);
    set (p, "osc1WtPos", 0.35);
    set (p, "osc1UniCount", 5);
    set (p, "osc1UniDetune", 14.0);
    set (p, "osc2On", 1);
    set (p, "osc2Level", 0.45);
    set (p, "osc2Oct", 1);
    set (p, "osc2Fine", 6.0);
    set (p, "osc2WtPos", 0.5);
    set (p, "flt1Cutoff", 1800.0);
    set (p, "flt1Reso", 0.1);
    set (p, "env1Attack", 1.6);
    set (p, "env1Decay", 2.0);
    set (p, "env1Sustain", 0.85);
    set (p, "env1Release", 3.0);
    set (p, "lfo1RateHz", 0.25);
    set (p, "fxChoOn", 1);
    set (p, "fxRevOn", 1);
    set (p, "revMix", 0.35);
    set (p, "revDecay", 4.5);
    set (p, "outGain", -4.0);
    p.tables = { { 1, "Warm Saw" }, { 2, "Vowel Oh" } };
    // The macro1 route goes with the first entry of macros, "Brightness".
    p.routes = { { "lfo1", "osc1WtPos", 0.2, 0.0, true, false }, { "macro1", "flt1Cutoff", 0.4, 0.0, false, false } };
    p.macros = { "Brightness" };
    return p;
}

juce::String escape (const juce::String& text)
{
    // The ampersand has to be replaced first. Done last, it would turn a finished "&lt;" into
    // "&amp;lt;".
    return text.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;").replace (">", "&gt;");
}

juce::String presetXml (const Preset& p)
{
    juce::String out;
    out << "  <VESKPRESET presetName=\"" << escape (p.name) << "\" presetTag=\"" << escape (p.tag) << "\"";
    // Macro names are numbered from 1, matching the sources "macro1", "macro2" and so on that the
    // routes use.
    for (int m = 0; m < p.macros.size(); ++m)
        out << " macroName" << (m + 1) << "=\"" << escape (p.macros[m]) << "\"";
    if (p.mpe)
        out << " mpe=\"1\"";
    out << ">\n";
    for (const auto& [id, value] : p.values)
        out << "    <P id=\"" << id << "\" v=\"" << number (value) << "\"/>\n";
    // Route slots count from 0, while the table slots below carry the oscillator number and start
    // at 1.
    for (size_t slot = 0; slot < p.routes.size(); ++slot)
    {
        const auto& route = p.routes[slot];
        out << "    <R slot=\"" << (int)slot << "\" src=\"" << route.source << "\" dst=\"" << route.destination
            << "\" depth=\"" << number (route.depth) << "\"";
        if (route.writeCurve)
            out << " curve=\"" << number (route.curve) << "\"";
        out << " bipolar=\"" << (route.bipolar ? 1 : 0) << "\"/>\n";
    }
    for (const auto& [slot, table] : p.tables)
        out << "    <T slot=\"" << slot << "\" table=\"" << escape (table) << "\"/>\n";
    out << "  </VESKPRESET>\n";
    return out;
}

juce::String bankXml (const std::vector<Preset>& presets, const juce::String& rootAttributes, const juce::String& note)
{
    // The note and the attributes are inserted without escaping: the note must not contain a
    // double hyphen, which XML forbids inside a comment, and the attributes must already be well
    // formed.
    juce::String out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + note + " -->\n<VESKBANK " + rootAttributes + ">\n";
    for (const auto& p : presets)
        out << presetXml (p);
    return out + "</VESKBANK>\n";
}

// Hands out names that are unique across all banks, because run() passes the same Namer to each
// makeBank call. It holds a reference to the stream, which must outlive it, and takes its draws
// from there.
class Namer
{
public:
    // The name of the handwritten preset is reserved from the start.
    explicit Namer (Stream& s) : stream (s) { taken.insert ("Slow Pour"); }

    juce::String next()
    {
        // Draws again until the pair is new. A clash uses up extra draws, and the loop can end
        // only while unused pairs remain.
        for (;;)
        {
            const juce::String name = juce::String (stream.pick (kFirstWords)) + " " + stream.pick (kSecondWords);
            if (taken.insert (name).second)
                return name;
        }
    }

private:
    Stream& stream;
    std::set<juce::String> taken;
};

juce::String typeForTag (const juce::String& tag, Stream& r, int index)
{
    // A tag that is itself a type is returned without a draw.
    if (kTypes.contains (tag))
        return tag;
    // index counts within the tag, so every tenth Glass sound becomes a Pluck: of 78, those at 9,
    // 19 and so on up to 69, seven in all. The other 71 are Keys.
    if (tag == "Glass")
        return index % 10 == 9 ? "Pluck" : "Keys";
    return kTypes[r.below (kTypes.size())]; // Learn
}

void describe (Preset& p, Stream& r)
{
    // Reads p.tag and p.mpe, so both must be set before. The comma in each branch draws the tags
    // before the description.
    const auto kind = p.tag;
    if (kind == "Pad")
        addTags (p, r, kPadTags), p.desc = r.pick (kPadDescs);
    else if (kind == "Bass")
        addTags (p, r, kBassTags), p.desc = r.pick (kBassDescs);
    else if (kind == "Lead")
        addTags (p, r, kLeadTags), p.desc = r.pick (kLeadDescs);
    else if (kind == "Keys" || kind == "Glass")
        addTags (p, r, kKeysTags), p.desc = r.pick (kKeysDescs);
    else if (kind == "Pluck")
        addTags (p, r, kPluckTags), p.desc = r.pick (kPluckDescs);
    else if (kind == "FX")
        addTags (p, r, kFxTags), p.desc = r.pick (kFxDescs);
    else
        addTags (p, r, kPadTags), p.desc = r.pick (kLearnDescs);
    // The kind and MPE tags come on top of the drawn ones, so a preset can end up with more than
    // three.
    if (kind == "Glass")
        p.tags.addIfNotAlreadyThere ("Glass");
    if (p.mpe)
        p.tags.addIfNotAlreadyThere ("MPE");
}

std::vector<Preset> makeBank (Stream& r, Namer& namer, const std::vector<std::pair<const char*, int>>& counts,
                              int mpeCount, int mpeEvery)
{
    // Builds the presets tag by tag in the order of counts. For each one the draws run in a fixed
    // order: name, type if needed, voice, then tags and description.
    std::vector<Preset> presets;
    int mpeLeft = mpeCount, index = 0;
    for (const auto& [tag, count] : counts)
        for (int i = 0; i < count; ++i, ++index)
        {
            Preset p;
            p.name = namer.next();
            p.tag = tag;
            // index runs through the whole bank, not just one tag. With 28 and 19 the MPE sounds
            // sit at 3, 22, 41 and so on up to 516; the next candidate, 535, is refused because
            // the count is used up. With a count of 0 the remainder is never computed.
            p.mpe = mpeLeft > 0 && index % mpeEvery == 3;
            if (p.mpe)
                --mpeLeft;
            p.type = typeForTag (tag, r, i);
            p.group = "factory";
            voice (p, r, tag);
            describe (p, r);
            presets.push_back (std::move (p));
        }
    return presets;
}

juce::var entryJson (const Preset& p, const juce::String& pack, int rank)
{
    // The returned var shares ownership of the object by reference count, so the plain new needs
    // no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("pack", pack);
    object->setProperty ("name", p.name);
    object->setProperty ("type", p.type);
    juce::Array<juce::var> tags;
    for (const auto& t : p.tags)
        tags.add (t);
    object->setProperty ("tags", tags);
    object->setProperty ("group", p.group);
    object->setProperty ("rank", rank);
    object->setProperty ("desc", p.desc);
    return juce::var (object);
}

// Ranks count from 1 within each type, in a shuffled but fixed order.
std::vector<int> ranksByType (const std::vector<const Preset*>& list, Stream& r)
{
    // Shuffles indices rather than the list itself, so the result lines up with list: ranks[i]
    // belongs to list[i].
    std::vector<int> order (list.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int)i;
    // A Fisher-Yates shuffle from the back: each place swaps with itself or an earlier one. It
    // takes one draw per entry except the last.
    for (size_t i = order.size(); i > 1; --i)
        std::swap (order[i - 1], order[(size_t)r.below ((int)i)]);
    std::map<juce::String, int> next;
    std::vector<int> ranks (list.size());
    // A type's counter starts at 0 and is raised before use. If the types are Pad, Bass, Pad and
    // the shuffled order is 2, 0, 1, the ranks become 2, 1, 1.
    for (const int i : order)
        ranks[(size_t)i] = ++next[list[(size_t)i]->type];
    return ranks;
}

juce::String catalogueJson (const std::vector<Preset>& core, const std::vector<Preset>& additions,
                            const std::vector<Preset>& pack, Stream& r)
{
    // Takes the presets as finished: groups assigned and "Slow Pour" inserted. Each array is
    // filled before setProperty, because the property gets a copy of it.
    auto* root = new juce::DynamicObject();
    root->setProperty ("format", 1);
    root->setProperty ("note", "Generated stand-in catalogue for the generated factory sounds.");
    juce::Array<juce::var> types, tags, groups, featured, presets;
    for (const auto& t : kTypes)
        types.add (t);
    // Covers every word of the tag pools plus "Glass" and "MPE", which describe() adds itself.
    for (const auto* t : { "Dark", "Bright", "Warm", "Clean", "Driven", "Punchy", "Soft", "Evolving", "Wide", "Glide",
                           "Chord Glide", "Glass", "Sub", "Growl", "Ambient", "MPE" })
        tags.add (juce::String (t));
    // The first column has to match the group strings stored in the presets. The pack id in the
    // third must equal the key under "packs" and the one given to the pack's entries.
    const char* const groupRows[][3] = { { "factory", "Factory", "" },
                                         { "quillern", "Quillern", "talvane.vesk.quillern" },
                                         { "legacy", "Legacy", "" } };
    for (int g = 0; g < 3; ++g)
    {
        auto* group = new juce::DynamicObject();
        group->setProperty ("id", groupRows[g][0]);
        group->setProperty ("name", groupRows[g][1]);
        group->setProperty ("order", g);
        group->setProperty ("pack", groupRows[g][2]);
        groups.add (juce::var (group));
    }
    root->setProperty ("types", types);
    root->setProperty ("tags", tags);
    root->setProperty ("groups", groups);

    auto* packs = new juce::DynamicObject();
    auto* quillern = new juce::DynamicObject();
    quillern->setProperty ("name", "Quillern");
    quillern->setProperty ("latest", "2.1.0");
    packs->setProperty ("talvane.vesk.quillern", juce::var (quillern));
    root->setProperty ("packs", juce::var (packs));
    auto* init = new juce::DynamicObject();
    init->setProperty ("pack", "");
    init->setProperty ("name", "Init");
    root->setProperty ("init", juce::var (init));

    // Points into the two vectors, which must not grow or move while the list is in use. Sounds
    // from the additions bank are listed with the core and carry an empty pack id.
    std::vector<const Preset*> factory;
    for (const auto& p : core)
        factory.push_back (&p);
    for (const auto& p : additions)
        factory.push_back (&p);
    // Featured: "Slow Pour", then every thirteenth factory sound.
    juce::StringArray featuredNames{ "Slow Pour" };
    // With 554 core and 129 additional sounds the picks are 5, 18 and so on up to 655, so the
    // index does not wrap. The loop ends once 52 different names are found, so the banks must hold
    // that many within its steps.
    for (size_t i = 5; featuredNames.size() < 52; i += 13)
        featuredNames.addIfNotAlreadyThere (factory[i % factory.size()]->name);
    for (const auto& name : featuredNames)
    {
        auto* f = new juce::DynamicObject();
        f->setProperty ("pack", "");
        f->setProperty ("name", name);
        featured.add (juce::var (f));
    }
    root->setProperty ("featured", featured);

    // The factory sounds and the pack are ranked separately, so each type starts again at 1 in the
    // pack.
    const auto factoryRanks = ranksByType (factory, r);
    for (size_t i = 0; i < factory.size(); ++i)
        presets.add (entryJson (*factory[i], "", factoryRanks[i]));
    std::vector<const Preset*> packList;
    for (const auto& p : pack)
        packList.push_back (&p);
    const auto packRanks = ranksByType (packList, r);
    for (size_t i = 0; i < packList.size(); ++i)
        presets.add (entryJson (*packList[i], "talvane.vesk.quillern", packRanks[i]));
    root->setProperty ("presets", presets);
    return juce::JSON::toString (juce::var (root), false);
}

// The text as a C++ array of string pieces, so the compiler reads it quickly.
juce::String embed (const juce::String& symbol, const juce::String& text)
{
    juce::String out;
    // A const at namespace scope is private to its source file by default; the extern declaration
    // in front makes it visible to others.
    out << "extern const char " << symbol << "[];\nconst char " << symbol << "[] =\n";
    const auto* bytes = text.toRawUTF8();
    const size_t size = std::strlen (bytes);
    std::string line;
    for (size_t i = 0; i < size; ++i)
    {
        // Unsigned, because a plain char may be negative for bytes above 127 and would then print
        // as a long octal number.
        const auto c = (unsigned char)bytes[i];
        if (c == '\\' || c == '"')
            line += '\\', line += (char)c;
        else if (c == '\n')
            line += "\\n\"\n    \"";
        else if (c < 32 || c >= 127)
        {
            char code[8];
            // Always three octal digits, the most such an escape can take, so a digit that follows
            // in the text is not swallowed. Byte 0xC3 becomes \303.
            std::snprintf (code, sizeof (code), "\\%03o", c);
            line += code;
        }
        else
            line += (char)c;
    }
    out << "    \"" << juce::String (line) << "\";\n";
    // The size counts the UTF-8 bytes of the original text, without escapes and without the
    // closing zero.
    out << "extern const int " << symbol << "Size;\nconst int " << symbol << "Size = " << (int)size << ";\n\n";
    return out;
}

int run (const juce::File& folder)
{
    // All three banks and the catalogue's ranks share this stream in turn, so a changed count in
    // the core bank also alters the additions, the pack and the ranks.
    Stream r (20260811);
    Namer namer (r);
    auto core = makeBank (r, namer,
                          { { "Pad", 102 },
                            { "Bass", 90 },
                            { "Lead", 80 },
                            { "Keys", 78 },
                            { "Glass", 78 },
                            { "Pluck", 70 },
                            { "FX", 40 },
                            { "Learn", 16 } },
                          28, 19);
    // Affects only the catalogue, as the bank XML does not carry the group. Bass sounds in the
    // additions stay in "factory".
    for (auto& p : core)
        if (p.tag == "Bass")
            p.group = "legacy";
    // The 74 Bass and 19 Lead sounds come first, which is where the insert position 93 below comes
    // from. Changing either count, or the order, means changing that number too.
    auto additions = makeBank (
        r, namer, { { "Bass", 74 }, { "Lead", 19 }, { "Pad", 11 }, { "Keys", 12 }, { "Pluck", 12 } }, 0, 1000);
    // "Slow Pour" leads the additions' pads.
    additions.insert (additions.begin() + 93, slowPour());
    // The pack's sounds appear only in the catalogue; no bank text is written for them.
    auto pack = makeBank (
        r, namer, { { "Pad", 30 }, { "Bass", 30 }, { "Lead", 25 }, { "Keys", 20 }, { "Pluck", 20 }, { "FX", 18 } }, 0,
        1000);
    for (auto& p : pack)
        p.group = "quillern";

    const auto coreText = bankXml (core, "version=\"1\"", "Vesk core bank: generated stand-in sounds");
    const auto additionsText =
        bankXml (additions,
                 "version=\"2\" packId=\"talvane.vesk.additions\" packName=\"Additions\" packVersion=\"1.0.0\" "
                 "author=\"Talvane Audio\"",
                 "Vesk additions bank: generated stand-in sounds");
    const auto catalogue = catalogueJson (core, additions, pack, r);

    folder.createDirectory();
    // Written as UTF-8 without a byte order mark and with plain newlines on every platform. After
    // a failed write the later files are skipped, while those already written stay.
    bool ok = folder.getChildFile ("VeskCoreBank.xml").replaceWithText (coreText, false, false, "\n");
    ok = ok && folder.getChildFile ("VeskAdditionsBank.xml").replaceWithText (additionsText, false, false, "\n");
    ok = ok && folder.getChildFile ("VeskCatalogue.json").replaceWithText (catalogue, false, false, "\n");
    juce::String source = "// Generated by tools/veskbanks: the factory banks and the catalogue.\n\n";
    source << embed ("veskCoreBankText", coreText) << embed ("veskAdditionsBankText", additionsText)
           << embed ("veskCatalogueText", catalogue);
    ok = ok && folder.getChildFile ("VeskFactoryData.cpp").replaceWithText (source, false, false, "\n");
    if (!ok)
        std::cerr << "vesk_banks: could not write into " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
} // namespace
} // namespace veskbanks

int main (int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means an unknown parameter or a failed write.
    if (argc != 2)
    {
        std::cerr << "usage: vesk_banks <output folder>\n";
        return 2;
    }
    return veskbanks::run (juce::File (juce::String (argv[1])));
}
