/*
 * Turns the detail definitions of a group into the columns of a one-row data set in memory and
 * keeps that row in step with a table holding one text value per asset and detail. The constructor
 * reads the definitions, adds a field for each, creates the data set and loads the stored values;
 * from then on, posting the row writes it to the database through the BeforePost hook. Loading and
 * saving both walk the list read at construction, so a detail defined later is not seen by a
 * module already made. The service part ties each module to a form and remembers both, so they can
 * be freed by parent.
 */
#include "base/RukServicosGrupo.h"

#include "core/Exceptions.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"

namespace {

// Whatever is not listed becomes text, DICDATAMESANO, LISTA and an empty type included. The
// comparison is exact and relies on the constructor having trimmed and upper-cased the type.
TnFieldType tipoDoCampo(const QString& tipo) {
    if (tipo == QLatin1String("DICNUMERICO") || tipo == QLatin1String("DICVALOR"))
        return TnFieldType::Float;
    if (tipo == QLatin1String("DICDATA"))
        return TnFieldType::Date;
    return TnFieldType::String;
}

}  // namespace

TnRukDMBemGrupoDetalhe::TnRukDMBemGrupoDetalhe(qint64 codigoBem, int codigoGrupo, QObject* owner)
    : TnDMMemoria(owner), m_codigoBem(codigoBem), m_codigoGrupo(codigoGrupo) {
    TnFormDefinicao& d = Definicao();
    d.caption = QStringLiteral("Detalhes do Grupo/Família");
    d.tipoForm = TipoForm::CadScrollBox;
    d.autoInsert = false;
    Connection& c = conexao();
    if (c.tableExists(QStringLiteral("RUKGRUPODETALHE"))) {
        auto q = c.ExecutarSQL(QStringLiteral("SELECT CODIGODETALHE, DESCRICAO, TIPODETALHE, VALORES FROM RUKGRUPODETALHE "
                                              "WHERE CODIGOGRUPO = :pCodigoGrupo ORDER BY CODIGODETALHE"),
                               {{QStringLiteral("pCodigoGrupo"), codigoGrupo}});
        for (q->First(); !q->Eof(); q->Next())
            m_detalhes.append({q->Value(QStringLiteral("CODIGODETALHE")).toInt(), q->Value(QStringLiteral("DESCRICAO")).toString(),
                               q->Value(QStringLiteral("TIPODETALHE")).toString().trimmed().toUpper(),
                               q->Value(QStringLiteral("VALORES")).toString()});
    }
    // The fields have to be defined before CriarDataSet runs below, since the data set is built
    // from them.
    for (const Detalhe& det : std::as_const(m_detalhes)) {
        const QString nome = NomeCampo(det.codigo);
        const TnFieldType tipo = tipoDoCampo(det.tipo);
        nClientDataSet().FieldDefs().Add(nome, tipo, tipo == TnFieldType::String ? 500 : 0);
        TnDefinicao& def = d.campo(nome);
        def.label = det.descricao;
        def.pagina = d.caption;
        // DICNUMERICO is a Float field as well, but gets no fixed decimals or display mask here.
        if (det.tipo == QLatin1String("DICVALOR")) {
            def.decimais = 2;
            def.formatoExibicao = QStringLiteral("###,###,##0.00");
        } else if (det.tipo == QLatin1String("DICDATAMESANO")) {
            def.tamanho = 7;
            def.hint = QStringLiteral("MM/AAAA");
        } else if (det.tipo == QLatin1String("LISTA")) {
            // Each entry serves as both name and value: "Sim; Não;" becomes "Sim=Sim;Não=Não", the
            // empty piece after the last semicolon being dropped.
            QStringList itens;
            for (const QString& v : det.valores.split(u';', Qt::SkipEmptyParts))
                itens << v.trimmed() + u'=' + v.trimmed();
            def.controle = TnDefinicao::Controle::Combo;
            def.nomesValores = itens.join(u';');
        }
    }
    eventos.BeforePost = [this](TnClientDataSet&) { gravar(); };
    if (!m_detalhes.isEmpty()) {
        CriarDataSet();
        carregar();
    }
}

// Rebuilds the row from the table, discarding what the data set held. A row is appended even when
// nothing is stored, so the form has one to edit.
void TnRukDMBemGrupoDetalhe::carregar() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    ds.EmptyDataSet();
    QVariantMap valores;
    // The query is not limited to the group: values under codes outside m_detalhes are read but
    // never looked up.
    auto q = conexao().ExecutarSQL(QStringLiteral("SELECT CODIGODETALHE, VALOR FROM RUKBEMGRUPODETALHE WHERE CODIGOBEM = :pCodigoBem"),
                                   {{QStringLiteral("pCodigoBem"), ValorGrande(m_codigoBem)}});
    QHash<int, QString> guardados;
    for (q->First(); !q->Eof(); q->Next())
        guardados.insert(q->Value(QStringLiteral("CODIGODETALHE")).toInt(), q->Value(QStringLiteral("VALOR")).toString());
    ds.Append();
    for (const Detalhe& det : std::as_const(m_detalhes)) {
        const QString texto = guardados.value(det.codigo);
        if (texto.isEmpty())
            continue;
        try {
            ds.FieldByName(NomeCampo(det.codigo)).SetAsString(texto);
        } catch (const nException&) {
            // a value stored before the field's type changed shows empty rather than blocking the tab
        }
    }
    // The stored values are the row itself, not a change to write back.
    const auto gravacao = std::move(eventos.BeforePost);
    // Moving the hook out does not guarantee that it is left empty, so it is cleared by hand. Both
    // ways out put it back; otherwise later edits would post without reaching the table.
    eventos.BeforePost = {};
    try {
        ds.Post();
    } catch (...) {
        eventos.BeforePost = gravacao;
        throw;
    }
    eventos.BeforePost = gravacao;
}

void TnRukDMBemGrupoDetalhe::Refresh() { carregar(); }

// A code of 0 stands for an asset not saved yet; gravar would key its rows by that 0.
void TnRukDMBemGrupoDetalhe::ValidarDado() {
    TnDMMemoria::ValidarDado();
    if (m_codigoBem == 0)
        throw nException(QStringLiteral("Grave o bem antes de informar os detalhes do grupo."));
}

// Replaces the values by deleting and inserting in one transaction. With three details and one
// left blank there are three deletes and two inserts, so a cleared field has no row at all.
void TnRukDMBemGrupoDetalhe::gravar() {
    Connection& c = conexao();
    TnClientDataSet& ds = nClientDataSet();
    Transacao t(c);
    for (const Detalhe& det : std::as_const(m_detalhes)) {
        const SqlParams chave{{QStringLiteral("pCodigoBem"), ValorGrande(m_codigoBem)}, {QStringLiteral("pCodigoDetalhe"), det.codigo}};
        c.ExecutarSQLDireto(QStringLiteral("DELETE FROM RUKBEMGRUPODETALHE WHERE CODIGOBEM = :pCodigoBem AND CODIGODETALHE = :pCodigoDetalhe"),
                            chave);
        const TnField& f = ds.FieldByName(NomeCampo(det.codigo));
        if (f.IsNull() || f.AsString().trimmed().isEmpty())
            continue;
        SqlParams p = chave;
        p.set(QStringLiteral("pValor"), f.AsString());
        c.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUKBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) "
                                           "VALUES (:pCodigoBem, :pCodigoDetalhe, :pValor)"),
                            p);
    }
    t.commit();
}

// The guarded pointers turn null when their object is destroyed elsewhere, so dead entries are
// purged before the list is used.
QList<QPointer<QObject>>& ServicosGrupo::objetos() {
    static QList<QPointer<QObject>> l;
    return l;
}

TnFrmCadastro* ServicosGrupo::CriarCadastroGrupo(qint64 codigoBem, int codigoGrupo, QObject* parent) {
    auto* form = new TnFrmCadastro(parent);
    form->setObjectName(QStringLiteral("FFormGrupo"));
    // The form is the module's owner, so deleting the form is enough to free both.
    auto* modulo = new TnRukDMBemGrupoDetalhe(codigoBem, codigoGrupo, form);
    form->caption = modulo->Definicao().caption;
    form->tipo = TipoForm::CadScrollBox;
    form->semGrade = true;
    modulo->SetForm(form);
    objetos().removeAll(nullptr);
    objetos() << form << modulo;
    return form;
}

// Matches are gathered first and deleted afterwards, so no destructor runs while the shared list
// is being walked. Modules fail the cast and are left to their form.
void ServicosGrupo::DestruirObjetos(QObject* parent) {
    objetos().removeAll(nullptr);
    QList<QPointer<QObject>> meus;
    for (const QPointer<QObject>& o : std::as_const(objetos()))
        if (auto* f = qobject_cast<TnFrmCadastro*>(o.data()); f && f->parent() == parent)
            meus << o;
    for (const QPointer<QObject>& o : std::as_const(meus))
        delete o.data();  // the form takes its module with it
    objetos().removeAll(nullptr);
}
