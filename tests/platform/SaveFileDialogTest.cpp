// The save dialog as the user sees it, whatever the machine's locale (the tests run under C).
#include "harness/TestEnv.h"
#include "platform/SaveFileDialog.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTreeView>

using namespace platform;

class SaveFileDialogTest : public VerbantoTest {};

TEST_F(SaveFileDialogTest, TheFileListWritesDatesAndSizesInItalian)
{
    QFile file(Folder() + "/verbale.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes is 1.5 KiB, which should show as "1,50 KiB", with a decimal comma.
    file.write(QByteArray(1536, 'x'));
    ASSERT_TRUE(file.flush());
    // Flushing first means no buffered bytes are still to be written on close, which would move
    // the modification time set here.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2025, 12, 24), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();
    QFile small(Folder() + "/breve.csv");
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    // 1000 bytes is under 1024, so the size stays in bytes, with the Italian group point.
    small.write(QByteArray(1000, 'x'));
    small.close();

    const auto dialog = SaveFileDialog::Build(nullptr, "File CSV|*.csv");
    EXPECT_EQ(dialog->windowTitle(), "Salva con nome");
    EXPECT_EQ(dialog->nameFilters(), QStringList({"File CSV (*.csv)"}));
    dialog->setDirectory(Folder());
    dialog->show();
    // The detail view's row of the file, once the dialog has read the folder.
    const auto* view = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    // Looks up the row whose column 0 is the file name under the view's root and reads the given
    // column; empty while the file is not listed yet.
    const auto cell = [&](int column, const char* name = "verbale.csv") {
        const QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
            if (m->index(r, 0, view->rootIndex()).data().toString() == name)
                return m->index(r, column, view->rootIndex()).data().toString();
        return QString();
    };
    // The folder is read in the background, so this waits up to 10 s for the date column to fill.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cell(3).isEmpty(); }, 10000));
    EXPECT_EQ(cell(3), "24/12/25 10:30");
    EXPECT_EQ(cell(1), "1,50 KiB");
    EXPECT_EQ(cell(1, "breve.csv"), "1.000 byte");
    dialog->reject();
}
