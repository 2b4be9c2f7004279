/*
 * Shows a save-as dialog, or in scripted mode takes the answer from the script, and returns the
 * chosen path or an empty string. Build makes a QFileDialog in save mode and puts
 * ProgramLocaleFileList between its file-system model and its view, so sizes and dates come from
 * the program's Italian formatting. QtFilter turns a "caption|patterns|…" filter into Qt's form.
 */
#include "platform/SaveFileDialog.h"
#include "platform/Forms.h"
#include "platform/Italian.h"
#include "platform/WaitingWindows.h"
#include "platform/ScriptedMode.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStringList>

namespace platform {

namespace {

// Qt's file list writes dates and sizes in the machine's locale; the program is Italian
// whatever that is, so they are written as the program writes them, not by Qt's locale data.
class ProgramLocaleFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int SizeColumn = 1, DateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only the display text of the size and date columns is replaced; a folder's size and
        // every other role fall through to Qt.
        if (role == Qt::DisplayRole && files && (index.column() == SizeColumn || index.column() == DateColumn)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == DateColumn)
                return FormatDateTimeShort(files->lastModified(source));
            if (!files->isDir(source))
                return FormatDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QString SaveFileDialog::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Example: "Testo|*.txt;*.csv|Tutti|*.*" gives "Testo (*.txt *.csv);;Tutti (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // An odd piece left at the end becomes a filter of its own.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())   // a bare pattern
        out << parts.last().trimmed();
    return out.join(QStringLiteral(";;"));
}

QString SaveFileDialog::ShowSave()
{
    if (Script::Active()) {
        fileName_ = Script::NextSaveDialogAnswer(filter_);
        return fileName_;
    }
    // Cleared first so that a cancelled dialog, or no dialog at all while forms are ending,
    // returns an empty name.
    fileName_.clear();
    if (Forms::Ending())
        return fileName_;
    RunDialog(Build(DialogParent(), filter_).release(), [this](QDialog& d) {
        if (d.result() == QDialog::Accepted)
            fileName_ = static_cast<QFileDialog&>(d).selectedFiles().value(0);
    });
    return fileName_;
}

std::unique_ptr<QFileDialog> SaveFileDialog::Build(QWidget* parent, const QString& filter)
{
    // As QFileDialog::getSaveFileName builds it, with the file list of its own.
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Salva con nome"), QString(), QtFilter(filter));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks nothing when the chosen file already exists.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // Only local files can be chosen.
    dialog->setSupportedSchemes({QStringLiteral("file")});
    dialog->setProxyModel(new ProgramLocaleFileList(dialog.get()));
    return dialog;
}

} // namespace platform
