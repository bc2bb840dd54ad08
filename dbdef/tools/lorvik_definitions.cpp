// lorvik-definitions: maintains the definition sources (see dbdef/definition_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "dbdef/definition_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return lorvik::RunDefinitionTool(args, std::cout, std::cerr);
}
