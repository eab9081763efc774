/*
 * Builds fixed chart documents in memory, so that file tests have known content to write and
 * compare. Small builders supply bodies, a birth record, a display state and directions, and each
 * document function combines them with the parameter object of its own chart kind. It then fills
 * the one chart member of the document that matches, and sets ChartType to that member's name. The
 * functions keep no state of their own and can be called in any order.
 */
#pragma once
// Sample chart documents of all six kinds, with every member set, for the file tests.
#include "ChartFiles/ChartDocument.h"

#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/BodyTypeResolver.h"

#include <memory>
#include <string>
#include <vector>

namespace ChartFilesTests {

using namespace Lumo::SwissEphemeris;
using namespace Lumo::ChartContracts;
using namespace Orrivel::ChartFiles;
using Lumo::Controls::Charts::TimeStepUnit;

// The type and the retrograde flag are worked out from the number alone, so a sample body agrees
// with BodyTypeResolver whatever names it is given. Both names are taken by value and moved in.
inline Body MakeBody(std::int32_t nbr, std::string name, std::string shortName) {
    Body body;
    body.Nbr = nbr;
    body.Name = std::move(name);
    body.ShortName = std::move(shortName);
    body.BodyType = BodyTypeResolver::Resolve(nbr, BodyType::Undefined);
    body.GoesRetrograde = BodyTypeResolver::GoesRetrograde(nbr);
    return body;
}

// Returns a new vector on each call, so two lists in one document have equal content but separate
// storage.
inline std::vector<Body> Bodies() {
    return {MakeBody(0, "Sun", "Sun"), MakeBody(1, "Moon", "Moo"), MakeBody(1000, "Ascendant", "Asc")};
}

// The name holds double quotes, which a text format has to escape, and the longitude is negative,
// so a lost escape or sign shows up. Each call makes a new object: compare two records by content,
// not by pointer.
inline std::shared_ptr<NatalRecord> Record() {
    return std::make_shared<NatalRecord>("Ada \"Countess\" Lovelace", WallClockDateTime(1815, 12, 10, 13, 0, 0),
                                         "Europe/London", "London", 51.5074, -0.1278, 35.0,
                                         AmbiguousTimeResolution::Later);
}

inline ChartDisplayState Display(TimeStepUnit unit = TimeStepUnit::Days) {
    return ChartDisplayState(ChartOrientation::Zodiac, HouseSystem::Placidus, CoordinateDisplayFormat::CycleAngles, true,
                             false, ParallelAspectDisplay::Parallels, unit);
}

// The moment is written out again here and in TransitDocument, not read from the record. Change
// the date in Record() and these two have to follow if they are to agree.
inline NatalChartParams NatalParams() {
    return NatalChartParams(Record(), WallClockDateTime(1815, 12, 10, 13, 0, 0), ZodiacSystem::Tropical,
                            CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
}

// The first tuple leaves out the last argument and the second passes 2, so both the default and a
// set value occur. The two also differ in mode and angle.
inline std::vector<DirectionTuple> Directions() {
    return {DirectionTuple(MakeBody(4, "Mars", "Mar"), MakeBody(1000, "Ascendant", "Asc"), 90.0, DirectionMode::Direct),
            DirectionTuple(MakeBody(5, "Jupiter", "Jup"), MakeBody(0, "Sun", "Sun"), 120.0, DirectionMode::Converse, 2)};
}

inline ChartDocument NatalDocument() {
    ChartDocument document;
    document.ChartType = "Natal";
    // The braces fill the members by position, so reordering SavedNatalChart would break this or
    // silently swap values. 120.5 is there to show a lost fraction.
    document.Natal = SavedNatalChart{NatalParams(), Bodies(), std::vector<double>{0.0, 90.0, 120.5}, Display()};
    return document;
}

inline ChartDocument MundaneDocument() {
    ChartDocument document;
    document.ChartType = "Mundane";
    // 04:06 in Berlin is 03:06 UTC, because summer time has not begun on 20 March. The UTC second
    // is 21.5, so dropped fractions are noticed. The nullopt after the bodies is a missing list,
    // which is not the same as an empty one.
    document.Mundane = SavedMundaneChart{
        MundaneChartParams(WallClockDateTime(2024, 3, 20, 4, 6, 21, 5'000'000),
                           std::make_shared<Location>("Berlin", "Europe/Berlin", 52.52, 13.405, 112),
                           ZodiacSystem::Sidereal, CoordinateOrigin::Topocentric, ReferencePlane::Equatorial,
                           DateTimeUTC(2024, 3, 20, 3, 6, 21.5)),
        Bodies(), std::nullopt, ChartDisplayState(ChartOrientation::Horizon, std::nullopt,
                                                  CoordinateDisplayFormat::SignCoordinates, false, true,
                                                  ParallelAspectDisplay::All, TimeStepUnit::Hours)};
    return document;
}

inline ChartDocument TransitDocument() {
    ChartDocument document;
    document.ChartType = "Transit";
    // The two body lists differ, three bodies against Mercury alone, so a reader that swaps them
    // is caught.
    document.Transit = SavedTransitChart{
        TransitChartParams(WallClockDateTime(2024, 5, 1, 8, 30), Location::Default(), ZodiacSystem::Tropical,
                           CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, Record(),
                           WallClockDateTime(1815, 12, 10, 13, 0)),
        Bodies(), std::vector<Body>{MakeBody(2, "Mercury", "Mer")}, std::vector<double>{0.0, 180.0}, Display()};
    return document;
}

inline ChartDocument PrimaryDirectionsDocument() {
    ChartDocument document;
    document.ChartType = "PrimaryDirections";
    // The user-defined key comes with 1.25, which a double holds exactly. This is the sample that
    // replaces the default time step unit.
    document.PrimaryDirections = SavedPrimaryDirectionsChart{
        PrimaryDirectionsChartParams(NatalParams(),
                                     PrimaryDirectionSettings(DirectionMethod::PositionCircle, DirectionFrame::Mundane,
                                                              DirectionLatitudeMode::Both, ConverseDefinition::Modern,
                                                              DirectionKey::UserDefined, 1.25,
                                                              YearReckoning::Prophetic)),
        Bodies(), std::vector<Body>{MakeBody(1001, "Midheaven", "MC")}, std::vector<double>{0.0, 60.0},
        Display(TimeStepUnit::Years), Directions(), 90};
    return document;
}

inline ChartDocument SolarArcDirectionsDocument() {
    ChartDocument document;
    document.ChartType = "SolarArcDirections";
    // The list of directions is present but empty here, the counterpart to the missing lists in
    // other samples. Both body lists have the same content, so this sample cannot show a swap of
    // the two.
    document.SolarArcDirections = SavedSolarArcDirectionsChart{
        SolarArcDirectionsChartParams(NatalParams(),
                                      SolarArcDirectionSettings(SolarArcRate::Naibod, 0.0,
                                                                ProgressionDayType::Q1Bija, ArcMultiple::Half,
                                                                YearReckoning::Tropical),
                                      WallClockDateTime(2030, 1, 1), DateTimeUTC(2030, 1, 1, 0, 0, 0.0)),
        Bodies(), Bodies(), std::vector<double>{90.0}, Display(), std::vector<DirectionTuple>{}, 45};
    return document;
}

inline ChartDocument SecondaryProgressionsDocument() {
    ChartDocument document;
    document.ChartType = "SecondaryProgressions";
    // Leaves out the UTC moment, the second body list and the display state while the directions
    // after them are filled, so a reader has to cope with gaps in the middle.
    document.SecondaryProgressions = SavedSecondaryProgressionsChart{
        SecondaryProgressionsChartParams(NatalParams(),
                                         SecondaryProgressionSettings(SecondaryProgressionRate::UserDefined, 2.5,
                                                                      ProgressionDayType::Q2Standard,
                                                                      ProgressedAngleMethod::NaibodLongitude,
                                                                      YearReckoning::Prophetic),
                                         WallClockDateTime(2025, 6, 1, 12, 0), std::nullopt),
        Bodies(), std::nullopt, std::vector<double>{0.0}, std::nullopt, Directions(), 360};
    return document;
}

} // namespace ChartFilesTests
