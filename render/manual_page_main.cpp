// Writes quorvel-render(1) at build time: reads the page's template, fills in the synopsis and
// options from the renderer's option table, and writes the page.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "render/manual_page.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quorvel-render-manual TEMPLATE PAGE\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    const std::string pageTemplate{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof()) {
      std::cerr << "quorvel-render-manual: cannot read " << argv[1] << '\n';
      return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << render::FillManualPage(pageTemplate);
    out.close();
    if (!out) {
      std::cerr << "quorvel-render-manual: cannot write " << argv[2] << '\n';
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "quorvel-render-manual: " << error.what() << '\n';
    return 2;
  }
  return 0;
}
