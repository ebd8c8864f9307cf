#include "products/vesk/ui/editor/PageFactory.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/glass/GlassPage.h"

namespace vesk::ui::editor
{
namespace pagefactory
{
// A page not built yet: an empty plate at the page's bounds.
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
        if (macroRow != nullptr)
            return std::make_unique<glass::GlassPage> (processor, *macroRow);
        break;
    case frame::PageId::Voice:
    case frame::PageId::Source:
    case frame::PageId::Filter:
    case frame::PageId::Drive:
    case frame::PageId::Effects:
    case frame::PageId::Output:
    case frame::PageId::Motion:
        break;
    }
    return std::make_unique<pagefactory::EmptyPage> (page);
}
} // namespace vesk::ui::editor
