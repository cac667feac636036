#pragma once
// The commands of velquin. Each takes the arguments after its name and answers the exit
// status: 0 done, 1 failed, 2 wrong usage.

#include <span>

namespace velquin {

int PrintData(std::span<char*> args);
int PrintInfo(std::span<char*> args);
int Convert(std::span<char*> args);
int RunScript(std::span<char*> args);
int Eval(std::span<char*> args);
int Export(std::span<char*> args);
int Prepare(std::span<char*> args);
int Print(std::span<char*> args);
int ListPrinters(std::span<char*> args);
int Preview(std::span<char*> args);
int Design(std::span<char*> args);

}  // namespace velquin
