// ListAccessibleComponents where the program is built without libatspi: no application
// ever describes its controls, and the overlay offers windows only.
#include "platform/AccessibleComponents.h"

namespace platform {

AccessibleWindow ListAccessibleComponents(const AccessibleWindowQuery&) { return {}; }

}  // namespace platform
