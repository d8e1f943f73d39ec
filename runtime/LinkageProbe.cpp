// A type registered in a file that nothing references. Tests look it up by name to prove that the
// libraries are linked whole, so self-registering files are never dropped by the linker.
#include "runtime/TypeBuilder.h"

namespace System::Internal {

class LinkageProbe {
    RT_CLASS(LinkageProbe);

public:
    int value = 7;
};

RT_DEFINE_TYPE(LinkageProbe, "System.Runtime.LinkageProbe", "Runtime.Probe") { RT_FIELD(value); }

}  // namespace System::Internal
