// The program's name and version: the start-up banner, the xboard "myname" feature, the UCI "id
// name", --version, the self-play records and the install packages (CMakeLists.txt reads the version
// from this line) all take them from here.
#pragma once

constexpr const char* ENGINE_NAME = "Morvakin";
constexpr const char* ENGINE_VERSION = "0.02";
