#pragma once
// The program's after-conversion hook: the module's default job registrations.
class Connection;

class TnRukJobCadastro {
public:
    static void DepoisConverter(Connection& sender);
    // Installs the hook once (the program's start calls it; a second call does nothing).
    static void InstalarDepoisConverter();
};
