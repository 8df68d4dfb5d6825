// make-plugin-image FILE: writes a synthetic Talvo plug-in image with demo texts to FILE.
#include <exception>
#include <iostream>

#include "PluginImage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-plugin-image FILE\n";
        return 2;
    }
    try {
        talvo::imagegen::writeImage(talvo::imagegen::makeImage(talvo::imagegen::demoContent()), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make-plugin-image: " << e.what() << '\n';
        return 1;
    }
    std::cout << argv[1] << '\n';
    return 0;
}
