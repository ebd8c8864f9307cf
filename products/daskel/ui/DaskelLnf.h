#pragma once

#include "shared/ui/GlassLookAndFeel.h"

namespace daskel::ui
{
// The look of the whole window: the kit's glass look, accented by the editor.
class DaskelLnf : public vantor4::glass::GlassLookAndFeel
{
};
} // namespace daskel::ui
