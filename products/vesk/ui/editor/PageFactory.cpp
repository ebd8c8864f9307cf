/*
 * Turns a page id into a newly made page that the caller owns. Each id maps to one page class,
 * built on the processor; the Play page also needs the macro row. Whatever leaves the switch
 * without a page ends in an empty plate, so the result is never null.
 */
#include "products/vesk/ui/editor/PageFactory.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/glass/GlassPage.h"
#include "products/vesk/ui/pages/DrivePage.h"
#include "products/vesk/ui/pages/EffectsPage.h"
#include "products/vesk/ui/pages/FilterPage.h"
#include "products/vesk/ui/pages/MotionPage.h"
#include "products/vesk/ui/pages/OutputPage.h"
#include "products/vesk/ui/pages/SourcePage.h"
#include "products/vesk/ui/pages/VoicePage.h"

namespace vesk::ui::editor
{
namespace pagefactory
{
// Without the frame's macro row the Play page cannot be built: an empty plate.
class EmptyPage final : public frame::PagePlate
{
public:
    explicit EmptyPage (frame::PageId id) { setName ("Page " + juce::String ((int)id)); }
};
} // namespace pagefactory

std::unique_ptr<frame::PagePlate> makePage (frame::PageId page, VeskAudioProcessor& processor,
                                            frame::MacroRow* macroRow)
{
    switch (page)
    {
    case frame::PageId::Play:
        // GlassPage takes the macro row by reference, so a null row must not be dereferenced here;
        // the break leads to the empty plate.
        if (macroRow != nullptr)
            return std::make_unique<glass::GlassPage> (processor, *macroRow);
        break;
    case frame::PageId::Voice:
        return std::make_unique<pages::VoicePage> (processor);
    case frame::PageId::Source:
        return std::make_unique<pages::SourcePage> (processor);
    case frame::PageId::Filter:
        return std::make_unique<pages::FilterPage> (processor);
    case frame::PageId::Drive:
        return std::make_unique<pages::DrivePage> (processor);
    case frame::PageId::Effects:
        return std::make_unique<pages::EffectsPage> (processor);
    case frame::PageId::Output:
        return std::make_unique<pages::OutputPage> (processor);
    case frame::PageId::Motion:
        return std::make_unique<pages::MotionPage> (processor);
    }
    // Also reached by an id value that has no case, so a new page shows as an empty plate until
    // its case is added.
    return std::make_unique<pagefactory::EmptyPage> (page);
}
} // namespace vesk::ui::editor
