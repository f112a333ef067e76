// Framebuffers to and from PNG files, for failure evidence and for screenshots.
#pragma once

#include <string>

#include "tests/support/framebuffer.h"

// Writes the image upright whatever its row order. False when it cannot be written.
bool WriteFramebufferPng(const Framebuffer &image, const std::string &path);

// Reads any PNG as RGBA, top row first. False when the file is missing or not a PNG.
bool ReadFramebufferPng(const std::string &path, Framebuffer *image);
