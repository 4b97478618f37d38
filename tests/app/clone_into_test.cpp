/*
 * Tests the app's CloneInto() on small QObject types that differ in chosen ways. propertiesOf()
 * takes a snapshot of an object through its meta-object, and the tests compare snapshots from
 * before and after the call, for the target as well as the source. A refused or impossible copy is
 * reported by an exception.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QMetaProperty>
#include <QObject>

#include <stdexcept>

#include "app_fixture.h"

namespace {

class ShapeBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QObject* linked MEMBER linked)
    Q_PROPERTY(double area READ area)

  public:
    double area() const { return width * width; }

    double width = 1.0;
    QColor fill{Qt::white};
    QObject* linked = nullptr;
};

class RoundShape : public ShapeBase {
    Q_OBJECT
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(int corner MEMBER corner)

  public:
    double rotation = 0.0;
    int corner = 0;
};

class OvalShape : public ShapeBase {
    Q_OBJECT
    Q_PROPERTY(double rotation MEMBER rotation)

  public:
    double rotation = 0.0;
};

// Same meta-object (no Q_OBJECT of its own), different C++ type.
class PlainRound : public RoundShape {};

QVariantMap propertiesOf(const QObject& object) {
    QVariantMap values;
    const QMetaObject* type = object.metaObject();
    // propertyCount() includes inherited properties and index 0 is the first of the topmost base,
    // so objectName and the ShapeBase properties are in the map too.
    for (int i = 0; i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        values.insert(QString::fromLatin1(property.name()), property.read(&object));
    }
    return values;
}

}  // namespace

using CloneIntoTest = AppTest;

TEST_F(CloneIntoTest, CopiesEveryPropertyInheritedOnesIncluded) {
    QObject shared;
    RoundShape a;
    a.setObjectName(QStringLiteral("template"));
    a.width = 25.5;
    a.fill = QColor(0x2B, 0x2B, 0x2B);
    a.linked = &shared;
    a.rotation = 1.570763;
    a.corner = 15;
    RoundShape b;
    // The snapshot also holds area, which has no setter. The target matches only because its width
    // was copied: 25.5 * 25.5 gives 650.25 on both sides.
    const QVariantMap before = propertiesOf(a);

    app->CloneInto(&a, &b);

    EXPECT_EQ(propertiesOf(b), before);
    EXPECT_EQ(b.objectName(), QStringLiteral("template"));
    EXPECT_DOUBLE_EQ(b.width, 25.5);
    EXPECT_EQ(b.fill, QColor(0x2B, 0x2B, 0x2B));
    EXPECT_DOUBLE_EQ(b.rotation, 1.570763);
    EXPECT_EQ(b.corner, 15);
    EXPECT_EQ(b.linked, &shared) << "an object property is copied as the reference";
    EXPECT_EQ(propertiesOf(a), before) << "the source must not change";
}

TEST_F(CloneIntoTest, RefusesObjectsOfDifferentTypesAndCopiesNothing) {
    RoundShape round;
    round.width = 9.0;
    round.rotation = 0.3141526;

    OvalShape oval;
    oval.setObjectName(QStringLiteral("oval"));
    PlainRound plain;
    plain.setObjectName(QStringLiteral("plain"));

    // The oval has a meta-object of its own, though it shares the rotation property. PlainRound
    // reports RoundShape's meta-object, so comparing meta-objects would let it through; the C++
    // types have to be compared.
    for (QObject* target : {static_cast<QObject*>(&oval), static_cast<QObject*>(&plain)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        const QVariantMap before = propertiesOf(*target);
        try {
            app->CloneInto(&round, target);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "a and b are of different types");
        }
        // The types must be checked before the first property is written, or the target would be
        // left half copied.
        EXPECT_EQ(propertiesOf(*target), before);
    }
}

TEST_F(CloneIntoTest, MissingObjectIsAnErrorNotACrash) {
    RoundShape shape;
    // std::invalid_argument does not derive from std::runtime_error, so a caller can tell a
    // missing object from a type mismatch.
    EXPECT_THROW(app->CloneInto(nullptr, &shape), std::invalid_argument);
    EXPECT_THROW(app->CloneInto(&shape, nullptr), std::invalid_argument);
}

#include "clone_into_test.moc"
