/*
 * Checks the gallery table through its lookups. Each row of paths_data picks an entry by its
 * 1-based position and a picture number, and paths compares the picture and export paths that
 * entry builds; an empty export path means the entry is not exported. lookups checks that the
 * window and menu-item lookups each lead back to the same table entry and that unknown keys give
 * null. The last test checks which entries are exported and in what order.
 */
#include "gallery/GallerySet.h"

#include <QTest>

using gallery::GallerySet;

class TestGallerySet final : public QObject {
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void lookups();
    void exportedGalleriesAreTheFiveMembersInOrder();
};

void TestGallerySet::paths_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("exported");

    // Picture 1 gets no number in its file name; higher numbers are appended as they are, without
    // padding.
    QTest::newRow("picture 1 has no number") << 2 << 1 << "Pictures\\Tavi\\Tavi.vyp" << "Converted\\Tavi.jpg";
    QTest::newRow("picture 10 without a leading zero") << 2 << 10 << "Pictures\\Tavi\\Tavi10.vyp"
                                                       << "Converted\\Tavi10.jpg";
    QTest::newRow("picture 16") << 2 << 16 << "Pictures\\Tavi\\Tavi16.vyp" << "Converted\\Tavi16.jpg";
    QTest::newRow("gallery 1") << 1 << 1 << "Pictures\\Anzel\\Anzel.vyp" << "Converted\\Anzel.jpg";
    QTest::newRow("gallery 3") << 3 << 1 << "Pictures\\Idrav\\Idrav.vyp" << "Converted\\Idrav.jpg";
    QTest::newRow("gallery 4") << 4 << 1 << "Pictures\\Idrar\\Idrar.vyp" << "Converted\\Idrar.jpg";
    QTest::newRow("gallery 5 is Lioriel on disk") << 5 << 16 << "Pictures\\Lioriel\\Lioriel16.vyp"
                                                  << "Converted\\Lioriel16.jpg";
    // An empty expected export path marks an entry whose exported flag is false, so paths never
    // calls ExportPath for it.
    QTest::newRow("the group is never exported") << 6 << 16 << "Pictures\\Group\\Group16.vyp" << "";
}

void TestGallerySet::paths()
{
    QFETCH(int, position);
    QFETCH(int, k);
    QFETCH(QString, picture);
    QFETCH(QString, exported);
    const auto* entry = GallerySet::byPosition(position);
    QVERIFY(entry);
    QCOMPARE(gallery::PicturePath(*entry, k), picture);
    // The exported flag must agree with whether the row expects an export path.
    QCOMPARE(entry->exported, !exported.isEmpty());
    if (entry->exported)
        QCOMPARE(gallery::ExportPath(*entry, k), exported);
}

void TestGallerySet::lookups()
{
    QCOMPARE(GallerySet::entries().size(), 6);
    for (const auto& entry : GallerySet::entries()) {
        // Comparing addresses checks that each lookup returns the very element held in entries(),
        // not an equal one.
        QCOMPARE(GallerySet::byWindow(entry.window), &entry);
        QCOMPARE(GallerySet::byMenuItem(entry.menuItem), &entry);
    }
    QCOMPARE(GallerySet::byWindow("frmGroup")->printButton, "Print3");
    QCOMPARE(GallerySet::byWindow("frmIdrav")->printButton, "Print4");
    QCOMPARE(GallerySet::byWindow("frmLioriel")->windowCaption, "Loriel Dunmere's Gallery");
    QCOMPARE(GallerySet::byMenuItem("Picture5")->subjectName, "Lioriel Dunmere");
    QCOMPARE(GallerySet::byMenuItem("Picture4")->menuShortcut, QKeySequence("Ctrl+L"));
    // Position 7 is one past the six entries, so byPosition gives null.
    QCOMPARE(GallerySet::byPosition(7), nullptr);
    QCOMPARE(GallerySet::byWindow("frmAbout"), nullptr);
}

void TestGallerySet::exportedGalleriesAreTheFiveMembersInOrder()
{
    QStringList folders;
    for (const auto& entry : GallerySet::exportedGalleries())
        folders << entry.folder;
    QCOMPARE(folders, (QStringList{"Anzel", "Tavi", "Idrav", "Idrar", "Lioriel"}));
}

QTEST_GUILESS_MAIN(TestGallerySet)
#include "test_galleryset.moc"
