#pragma once
// Turns the IL tree of a compilation into the script's program items and statements (internal
// to the script library). Failures become the script's ErrorMsg, ErrorPos and ErrorUnit.

namespace vqx {

class TzqILParser;
class TzqScript;

void zqBuildProgram(TzqScript& script, TzqILParser& parser);

}  // namespace vqx
