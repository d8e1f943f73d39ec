/*
 * Holds the size setters of LayoutElement, which all go through SetSize so that one check and one
 * change note cover the six fields.
 */
#include "engine/ui/layout/LayoutElement.h"

#include <cmath>

#include "engine/ui/layout/LayoutRebuilder.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(LayoutElement, "Engine.LayoutElement", "Engine") { type.Base<Behaviour>(); }

namespace {

void SetSize(float& field, float value, const char* name) {
    // Tested before the write, so NaN or an infinity leaves the old size in place. Negative values
    // pass, as they mean "no opinion".
    if (!std::isfinite(value)) throw System::ArgumentException("A layout size must be finite.", name);
    field = value;
    // The layout phase does not compare this component's values itself; without the note a settled
    // layout would skip its next run and keep the old sizes.
    LayoutRebuilder::NoteInputChange();
}

}  // namespace

void LayoutElement::SetMinWidth(float value) { SetSize(_minWidth, value, "minWidth"); }
void LayoutElement::SetMinHeight(float value) { SetSize(_minHeight, value, "minHeight"); }
void LayoutElement::SetPreferredWidth(float value) { SetSize(_preferredWidth, value, "preferredWidth"); }
void LayoutElement::SetPreferredHeight(float value) { SetSize(_preferredHeight, value, "preferredHeight"); }
void LayoutElement::SetFlexibleWidth(float value) { SetSize(_flexibleWidth, value, "flexibleWidth"); }
void LayoutElement::SetFlexibleHeight(float value) { SetSize(_flexibleHeight, value, "flexibleHeight"); }

}  // namespace Engine
