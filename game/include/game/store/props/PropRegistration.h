#pragma once

namespace engine {
class TypeRegistry;
}

// Declares the cookie machine, the cookie, the trash bin, the candy colour changer and marker
// and the step pad to the data files.
void RegisterPropTypes(engine::TypeRegistry& registry);
