/*
 * Builds the header text naming the item that the current row belongs to, and answers whether an
 * item exists and whether a date suits it. The text is recomputed when the data set scrolls and
 * when a form is configured, then written to a label on that form. The static checks need no
 * instance and take the connection from the current session. Queries are preceded by a table test,
 * so a database without the older model gives a neutral answer.
 */
#include "base/RukDMObjetoCabecalho.h"

#include "db/Connection.h"
#include "forms/FormModels.h"

namespace {

const QString kTabela = QStringLiteral("PATRIMONIOOBJCTB");
const QString kLabel = QStringLiteral("FLblCabecalho");

// The parameter names here must match the ones spelled in the three queries that bind this key.
SqlParams chaveItem(int empresa, qint64 item) {
    return {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), QVariant::fromValue<qlonglong>(item)}};
}

// Text is cut to its first ten characters, the yyyy-MM-dd part, so a trailing time does not spoil
// the parsing. Unreadable text gives an invalid date.
QDate comoData(const QVariant& v) {
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

}  // namespace

TnRukDMObjetoCabecalho::TnRukDMObjetoCabecalho(QObject* owner) : TnDMClientDataSet(owner) {
    // A scroll may come before a form is attached; atualizarCabecalho then does nothing.
    eventos.AfterScroll = [this](TnClientDataSet&) { atualizarCabecalho(); };
}

void TnRukDMObjetoCabecalho::DepoisConfigurar(TnFrmVisual* form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    m_form = form;
    // Configuring the same form again reuses its label.
    if (form && !form->label(kLabel))
        form->CriarLabel(kLabel);
    // A row may already be current, in which case no scroll would come to fill the label.
    atualizarCabecalho();
}

void TnRukDMObjetoCabecalho::atualizarCabecalho() {
    if (!m_form)
        return;
    if (TnLabel* l = m_form->label(kLabel))
        l->texto = TextoCabecalho();
}

QString TnRukDMObjetoCabecalho::TextoCabecalho() const {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty())
        return {};
    const TnField* e = ds.FindField(QStringLiteral("CODIGOEMPRESA"));
    const TnField* i = ds.FindField(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
    if (!e || !i || e->IsNull() || i->IsNull())
        return {};
    Connection& c = conexao();
    if (!c.tableExists(kTabela) || !c.tableExists(QStringLiteral("PATRIMONIOOBJ")))
        return {};
    // The join is an inner one, so an item row without its PATRIMONIOOBJ row gives an empty
    // header.
    auto rs = c.ExecutarSQL(QStringLiteral("select C.NUMEROITEM ,C.NUMEROADICAO ,O.DESCRPATRIMONIO from PATRIMONIOOBJCTB C "
                                           "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA "
                                           "and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ "
                                           "where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                            chaveItem(e->AsInteger(), i->AsLargeInt()));
    if (rs->IsEmpty())
        return {};
    // The description is inserted last, so a percent sign followed by a digit inside it is not
    // taken for a placeholder.
    return QStringLiteral("Item %1 - %2/%3 - %4")
        .arg(i->AsLargeInt())
        .arg(rs->Value(0).toLongLong())
        .arg(rs->Value(1).toLongLong())
        .arg(rs->Value(2).toString());
}

bool TnRukDMObjetoCabecalho::ExisteObjeto(int codigoEmpresa, qint64 codigoItem) {
    Connection& c = Sessao::atual().nDMConexao();
    if (!c.tableExists(kTabela))
        return false;
    return c.PegarTemRegistro(kTabela, QStringLiteral("CODIGOEMPRESA"),
                              QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                              chaveItem(codigoEmpresa, codigoItem));
}

bool TnRukDMObjetoCabecalho::VerificarDataObjeto(int codigoEmpresa, qint64 codigoItem, const QDate& data) {
    if (!data.isValid())
        return true;
    Connection& c = Sessao::atual().nDMConexao();
    if (!c.tableExists(kTabela))
        return true;
    const QDate cadastro = comoData(
        c.PegarValorCampo(kTabela, QStringLiteral("DATALCTORUK"),
                          QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
                          chaveItem(codigoEmpresa, codigoItem)));
    // The registration day itself is accepted; only an earlier date fails.
    return !cadastro.isValid() || data >= cadastro;
}
