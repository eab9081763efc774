#pragma once
// Path markup (the compact path mini-language of vector icons and glyphs) turned into Qt painter
// paths. One parser serves every icon, glyph and dialog picture of the application.
#include <QPainterPath>

#include <string_view>

namespace Lumo::PresentationServices {

// Parses path markup into a painter path.
//
// The markup is an optional fill-rule prefix ("F0" even-odd, the default; "F1" non-zero) followed
// by drawing commands, each a letter and its numbers: M/m move, L/l line, H/h horizontal line,
// V/v vertical line, C/c cubic Bezier, S/s smooth cubic, Q/q quadratic Bezier, T/t smooth
// quadratic, A/a elliptical arc (rx ry rotation large-arc-flag sweep-flag x y), Z/z close.
// Upper case takes absolute coordinates, lower case coordinates relative to the current point.
// Numbers are separated by white space or commas, or by a sign or a second decimal point; a
// command letter may be left out when the same command repeats (after a move, repeated pairs are
// lines). Empty markup gives an empty path.
//
// Malformed markup throws Lumo::FormatException whose message names the character position
// (counted from 0) of the fault; no partly built path is ever returned.
QPainterPath ParsePathGeometry(std::string_view markup);

} // namespace Lumo::PresentationServices
