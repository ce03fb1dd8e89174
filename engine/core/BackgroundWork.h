// Counts work in flight off the game thread (texture decodes, requests), so
// that a driver can let it finish between frames and runs repeat exactly.
#pragma once

namespace hz {

class BackgroundWork {
public:
    static void begin();
    static void end();
    // Blocks until no work is in flight, or `timeoutSeconds` pass; false then.
    static bool waitIdle(double timeoutSeconds);
    static int inFlight();

    // Marks one piece of work for its scope.
    class Scope {
    public:
        Scope() { begin(); }
        ~Scope() { end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace hz
