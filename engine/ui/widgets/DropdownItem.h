// One row of an open dropdown list, as an item template builds it: the toggle that picks the option,
// the label that shows its text and, optionally, the image that shows its picture.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"

namespace Engine {

class DropdownItem : public Behaviour {
public:
    RT_CLASS(DropdownItem);
    DropdownItem() = default;

    Ref<Toggle> toggle;
    Ref<Text> text;
    Ref<Image> image;
};

}  // namespace Engine
