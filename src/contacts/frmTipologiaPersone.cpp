/*
 * Builds the contact-type list as a ListForm from one setup record and makes it the host of the
 * notification icon's popup menu. TypeList fills in the query, the key column, the delete
 * statement and a refusal that stops a type from being deleted while anagrafica rows still point
 * at it. CreateOwnControls creates the menu items from SystemMenuItems by index, so the static
 * list and the live items must stay in the same order. Each item's click forwards to the single
 * frmMain instance, and the editor and filter open as modal forms.
 */
#include "contacts/frmTipologiaPersone.h"
#include "contacts/frmEditTipologiaPersone.h"
#include "contacts/frmSelectTipologiaPersone.h"
#include "mainwindow/frmMain.h"
#include "shared/basGeneral.h"
#include "shared/ModalWindows.h"
#include "shared/TracedProcedure.h"

namespace verbanto {

using namespace platform;

namespace {
ListForm::Setup TypeList()
{
    ListForm::Setup s;
    s.caption = QStringLiteral("Tipologie Soci");
    s.selectText = QStringLiteral("SELECT a.TIPOLOGIAID, a.Tipologia, a.DateTimeCreated as DataCreazione, a.DateTimeLastUpdated as DataUltimaModifica ") +
                   QStringLiteral("FROM TipologiaPersone a ");
    s.where = &gWhereTipologiaPersone;
    s.idColumn = QStringLiteral("TIPOLOGIAID");
    s.table = QStringLiteral("TipologiaPersone");
    s.rowKey = QStringLiteral("TIPOLOGIAID");
    // A type that contacts carry stays.
    s.refusals = {{QStringLiteral("anagrafica"), QStringLiteral("tipologiaid"),
                   QStringLiteral("Impossibile eliminare il record: ci sono record collegati nell'anagrafica")}};
    // The statement ends open at the equals sign, so it is complete only once the row's key value
    // follows it.
    s.deleteStatements = {QStringLiteral("DELETE From TipologiaPersone WHERE TIPOLOGIAID = ")};
    // As positions in the select list these are TIPOLOGIAID, DataCreazione and DataUltimaModifica,
    // which leaves only Tipologia printed.
    s.noPrintColumns = {0, 2, 3};
    return s;
}
} // namespace

frmTipologiaPersone::frmTipologiaPersone() : ListForm(QStringLiteral("frmTipologiaPersone"), TypeList()) {}

const std::vector<std::pair<QString, QString>>& frmTipologiaPersone::SystemMenuItems()
{
    // A function-local static, built on the first call, so the names and captions can be read
    // before any form exists.
    static const std::vector<std::pair<QString, QString>> items{
        {QStringLiteral("mnuApri"), QStringLiteral("Apri")},
        {QStringLiteral("mnuVisProxScad"), QStringLiteral("Visualizza prossime scadenze")},
        {QStringLiteral("mnutest"), QStringLiteral("-")},
        {QStringLiteral("mnuEsci"), QStringLiteral("Esci")}};
    return items;
}

void frmTipologiaPersone::CreateOwnControls()
{
    const auto& items = SystemMenuItems();
    mnuSystem = Add<MenuItem>(QStringLiteral("mnuSystem"), QStringLiteral("System"));
    // Indexes 0 to 3 tie each item to its entry in SystemMenuItems: reordering that list moves
    // captions onto other handlers.
    mnuApri = Add<MenuItem>(items[0].first, items[0].second, mnuSystem);
    mnuApri->Click = [this] { mnuApri_Click(3); };
    mnuVisProxScad = Add<MenuItem>(items[1].first, items[1].second, mnuSystem);
    mnuVisProxScad->Click = [this] { mnuVisProxScad_Click(1); };
    // The "-" entry gets no Click handler.
    mnutest = Add<MenuItem>(items[2].first, items[2].second, mnuSystem);
    mnuEsci = Add<MenuItem>(items[3].first, items[3].second, mnuSystem);
    mnuEsci->Click = [this] { mnuEsci_Click(2); };
}

void frmTipologiaPersone::ShowEditor() { ShowModal<frmEditTipologiaPersone>(); }

void frmTipologiaPersone::ShowFilter() { ShowModal<frmSelectTipologiaPersone>(); }

QString frmTipologiaPersone::PrintSubtitle() { return QStringLiteral("Gestione Verbanto - Tipologie anagrafica"); }

// ---------------------------------------------------------------------------------------------
// The icon's menu: each item calls back into the main window.

void frmTipologiaPersone::mnuApri_Click(int /*index*/)
{
    // Goes through ResumeNext, as frmMain does for a double-click on the icon.
    ResumeNext([] { Forms::Instance<frmMain>().RestoreWindow(); });
}

void frmTipologiaPersone::mnuVisProxScad_Click(int /*index*/) { Forms::Instance<frmMain>().SysTray_BalloonClick(); }

void frmTipologiaPersone::mnuEsci_Click(int /*index*/)
{
    // Set before the main window's exit so that the icon's double-click and balloon handlers stop
    // acting; frmMain clears it again if the user declines to close.
    gExiting = true;
    Forms::Instance<frmMain>().cmdEsci_Click();
}

} // namespace verbanto
