#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "matrix_chain.h"
#include "module_description.h"
#include "project_file.h"
#include "project_test_util.h"

namespace {

using quorvane::ChainedModule;
using quorvane::DisplayDescription;
using quorvane::MatrixChain;
using quorvane::ModuleDescription;
using quorvane::ModuleRotation;
using quorvane::SegmentSet;

// Modules of every kind with options that differ from a plain module's.
std::unique_ptr<Document> moduleDocument() {
    auto document = std::make_unique<Document>();
    document->addModule(
        *ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4, true).module);
    document->showText(0, "12:34");
    MatrixChain panel =
        *MatrixChain::make(16, 16, quorvane::ChainStart::Right, quorvane::ChainRows::Serpentine)
             .chain;
    panel.setModule(0, {ModuleRotation::R90, false});
    panel.setModule(2, {ModuleRotation::R270, true});
    document->addModule(*ModuleDescription::chainedMatrix("panel", panel).module);
    document->showText(1, "Hey");  // scrolls: a set of frames
    document->addModule(*ModuleDescription::characterCells("lcd", 3, true).module);
    document->showText(2, "abc");
    document->addModule(*ModuleDescription::segmentDigits("alpha", SegmentSet::Sixteen, 2).module);
    document->showText(3, "OK");
    document->addModule(*ModuleDescription::dotMatrix("dots", 5, 3).module);
    document->setElement(4, 7, true);
    return document;
}

TEST(ProjectModules, KindOptionsRoundTripAndValidate) {
    QTemporaryDir dir;
    const std::unique_ptr<Document> original = moduleDocument();
    const QString path = dir.filePath(QStringLiteral("modules.quorvane"));
    ASSERT_EQ(quorvane::writeProjectFile(path, *original), QString());
    EXPECT_EQ(schemaProblems({path}), QByteArray());
    const QByteArray text = fileBytes(path);
    EXPECT_TRUE(text.contains("\"colon\": true")) << text.toStdString();
    EXPECT_TRUE(text.contains("{\"rotation\": 270, \"mirrored\": true}")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"cells\": {\"count\": 3, \"cursorRowDark\": true}"))
        << text.toStdString();

    const quorvane::ProjectLoad load = quorvane::readProjectFile(path);
    ASSERT_TRUE(load.document) << load.error.toStdString();
    EXPECT_TRUE(load.warnings.isEmpty());
    ASSERT_EQ(load.document->displayCount(), original->displayCount());
    for (int k = 0; k < original->displayCount(); ++k) {
        const Document::Display& a = *original->display(k);
        const Document::Display& b = *load.document->display(k);
        SCOPED_TRACE(a.id.toStdString());
        EXPECT_EQ(a.module, b.module);
        EXPECT_EQ(a.pattern, b.pattern);
        EXPECT_EQ(a.set, b.set);
        EXPECT_EQ(original->outputValues(k), load.document->outputValues(k));
    }
    EXPECT_FALSE(load.document->history().canUndo()) << "a document opens with no steps";
    EXPECT_EQ(quorvane::projectText(*load.document), text);
    EXPECT_EQ(load.document->code(quorvane::CodeExport::Sets),
              original->code(quorvane::CodeExport::Sets));
}

TEST(ProjectModules, PlainModulesAreWrittenAsPlainDisplaysAre) {
    Document modules;
    Document displays;
    modules.addModule(*ModuleDescription::dotMatrix("strip", 32, 8).module);
    modules.addModule(*ModuleDescription::segmentDigits("clock", SegmentSet::Seven, 4).module);
    displays.addDisplay(QStringLiteral("strip"), *DisplayDescription::grid(32, 8));
    displays.addDisplay(QStringLiteral("clock"),
                        *DisplayDescription::segments(SegmentSet::Seven, 4));
    for (Document* document : {&modules, &displays}) {
        document->setElement(0, 40, true);
        document->setElement(1, 3, true);
    }
    // No key a plain display lacks: with the sets every module has, the same bytes.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(displays.addSet(k, quorvane::PatternSet(displays.display(k)->desc)));
    }
    EXPECT_EQ(quorvane::projectText(modules), quorvane::projectText(displays));
    // And a name that is no module's name still reads as a display.
    const quorvane::ProjectLoad load = quorvane::readProjectText(
        R"({"format": "quorvane-project", "version": 1, "modules": [
            {"name": "my digits", "kind": "segments", "segments": "seven", "digits": 2,
             "pattern": "1, 2"}]})");
    ASSERT_TRUE(load.document) << load.error.toStdString();
    EXPECT_FALSE(load.document->display(0)->module);
    EXPECT_EQ(load.document->storedText(0), "1, 2");
}

TEST(ProjectModules, BadKindOptionsAreRefusedWithAReason) {
    const auto module = [](const QByteArray& fields) {
        return R"({"format": "quorvane-project", "version": 1, "modules": [{"name": "m", )" +
               fields + "}]}";
    };
    const QByteArray clock = R"("kind": "segments", "segments": "seven", "digits": 4, )"
                             R"("pattern": "0, 0, 0, 0", )";
    const QByteArray strip = R"("kind": "grid", "columns": 16, "rows": 8, )"
                             R"("pattern": "0, 0, 0, 0, 0, 0, 0, 0", )";
    const QByteArray lcd = R"("kind": "grid", "columns": 10, "rows": 8, )"
                           R"("pattern": "0, 0, 0, 0, 0, 0, 0, 0", )";
    const std::pair<QByteArray, const char*> cases[] = {
        {module(clock + R"("colon": "yes")"), "\u201Ccolon\u201D must be true or false"},
        {module(strip + R"("colon": true)"), "a grid has no \u201Ccolon\u201D"},
        {module(R"("kind": "segments", "segments": "seven", "digits": 2, "pattern": "0, 0", )"
                R"("colon": true)"),
         "Only a module of four seven-segment digits"},
        {module(clock + R"("cells": {"count": 1})"), "segment digits have no"},
        {module(lcd + R"("chain": {})"), "multiples of 8"},
        {module(strip + R"("chain": {"start": "middle"})"), "unknown chain start"},
        {module(strip + R"("chain": {"rows": "spiral"})"), "unknown chain row order"},
        {module(strip + R"("chain": {"modules": [{}]})"), "must list its 2 modules"},
        {module(strip + R"("chain": {"modules": [{"rotation": 45}, {}]})"),
         "chained module 1: \u201Crotation\u201D must be 0, 90, 180 or 270"},
        {module(strip + R"("chain": {"modules": [{}, {"mirrored": 1}]})"),
         "chained module 2: \u201Cmirrored\u201D must be true or false"},
        {module(strip + R"("chain": {}, "cells": {"count": 2})"), "not both"},
        {module(lcd + R"("cells": {"count": 3})"), "3 character cells are a grid of 15 columns"},
        {module(lcd + R"("cells": {"count": 9})"), "\u201Ccount\u201D must be a whole number"},
        {module(lcd + R"("cells": [2])"), "\u201Ccells\u201D must be an object"},
        {R"({"format": "quorvane-project", "version": 1, "modules": [{"name": "a b", )" + clock +
             R"("colon": true}]})",
         "module 1 (\u201Ca b\u201D)"},
    };
    for (const auto& [text, part] : cases) {
        SCOPED_TRACE(text.toStdString());
        const quorvane::ProjectLoad load = quorvane::readProjectText(text);
        EXPECT_FALSE(load.document);
        EXPECT_TRUE(load.error.contains(QString::fromUtf8(part))) << load.error.toStdString();
    }
}

}  // namespace
