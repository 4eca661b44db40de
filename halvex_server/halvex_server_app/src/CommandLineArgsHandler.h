#pragma once

#include "CommandLineArgs.h"

namespace engine {
class Engine;
}

// The one-shot account commands of the command line, run before the server
// serves: create an administrator, or set a user's password. The start calls
// each when its flag is given, where it belongs: the first before a new
// database is filled, the second after. A failed command is logged as a
// warning and changes nothing; the server starts either way.
class CommandLineArgsHandler
{
public:
    explicit CommandLineArgsHandler(const CommandLineArgs &args);

    // True when the administrator was created.
    bool executeCreateAdminCommand(engine::Engine *engine) const;
    // True when the password was changed.
    bool executeUpdateUserPasswordCommand(engine::Engine *engine) const;

private:
    CommandLineArgs m_args;
};
