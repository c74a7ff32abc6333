/*
 * Runs a variant's transfer statement for the company, period and filters, and turns its rows into
 * trees of codes, each linked to the code it came from. Executar clears the last result,
 * GerarLista and CarregarObjeto collect the entries in m_entradas, and GerarArvore walks them into
 * the data set with levels. Entries are added through Listar alone, so the list, its index
 * m_indice, m_objeto and m_grade grow together. A parent has to be in the index before its child
 * is listed. Afterwards DoChange narrows the grid to the chosen code, and m_pronta holds it off
 * during a run.
 */
#include "legacy/movements/nRukDPConsultaTransferencia.h"

#include "core/Dialogs.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/movements/MovimentosComum.h"

#include <iterator>
#include <tuple>
#include <vector>

namespace {

// The grid's columns; the printed tree has the same ones after its level.
const TnCampoDataSet kColunas[] = {
    {"ApelidoEstab", TnFieldType::String, 10, "Filial", true, nullptr},
    {"ContaCtb", TnFieldType::String, 20, "Conta Contábil", true, nullptr},
    {"ItemAdicDescr", TnFieldType::String, 60, "Nro Lcto - Ítem - Adição - Descrição", true, nullptr},
    {"DataLctoRuk", TnFieldType::Date, 0, "Data", true, nullptr},
    {"TaxaEncargo", TnFieldType::Float, 0, "Taxa Encargo", true, "#,##0.00"},
    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"},
    {"Quantidade", TnFieldType::Integer, 0, nullptr, true, nullptr},
};
// Codes are stored as Float, so a qint64 goes through double and is exact up to 2^53. CodigoPai
// stays null for a top entry.
const TnCampoDataSet kObjeto[] = {
    {"CodigoObjeto", TnFieldType::Float, 0, nullptr, true, nullptr},
    {"Descricao", TnFieldType::String, 60, nullptr, true, nullptr},
    {"CodigoPai", TnFieldType::Float, 0, nullptr, true, nullptr},
};

// Puts the caller's own fields before the shared columns, so a change to kColunas reaches the grid
// and the tree alike. Listar and GerarArvore fill those columns separately and both have to follow
// such a change.
std::vector<TnCampoDataSet> campos(std::initializer_list<TnCampoDataSet> antes) {
    std::vector<TnCampoDataSet> c(antes);
    c.insert(c.end(), std::begin(kColunas), std::end(kColunas));
    return c;
}

// A null number becomes "0", so the joined texts keep all their parts: an item without number or
// addition reads "15 - 0 - 0 - Mesa".
QString numero(const QVariant& v) { return QString::number(v.isNull() ? 0 : v.toLongLong()); }

}  // namespace

TnRukDPConsultaTransferencia::TnRukDPConsultaTransferencia(QObject* owner) : TnDMPowerParamTab(owner) {
    SetDBGridOrdenar(true);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(false);
    SetActionGravar(false);
    SetActionCancelar(false);
    SetPesquisa(false);
    // The entries and the grid rows are the screen's; only the tree in order is the run's result,
    // so they sit under a holder of their own, out of the printed result.
    auto* dados = new QObject(this);
    m_objeto = CriarDataSet(QStringLiteral("cdsObjeto"), kObjeto, dados);
    m_grade = CriarDataSet(QStringLiteral("nClientDataSet"),
                           campos({{"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, nullptr, false, nullptr}}), dados);
    // DoChange gives SetRange a single value per bound, which is compared with this index, so the
    // code has to be its first field.
    m_grade->SetIndexFieldNames(QStringLiteral("CodigoPatrimonioObjCtb"));
    m_arvore = CriarDataSet({}, campos({{"Nivel", TnFieldType::Integer, 0, "Nível", true, nullptr},
                                        {"CodigoObjeto", TnFieldType::Float, 0, nullptr, false, nullptr},
                                        {"CodigoPai", TnFieldType::Float, 0, nullptr, false, nullptr}}));
    AddDataSet(m_arvore, QStringLiteral("cdsArvore"));
    SetnClientDataSet(m_arvore);
    nkxPowerParam()->AddDataSet(QStringLiteral("nClientDataSet"), m_grade);
    nkxPowerParam()->AddDataSet(QStringLiteral("cdsObjeto"), m_objeto);
    CriarTab(QStringLiteral("Transferência"));
}

// aliasCodigo has to equal "p" + GetNomeCampoCodigo(), because GetFiltroParams looks the parameter
// up under that name: CODIGOLOCALFISICO goes with pCODIGOLOCALFISICO. The variant calls this from
// its own constructor, since the base constructor cannot reach the variant's overrides.
void TnRukDPConsultaTransferencia::Declarar(const QString& caption, const QString& aliasCodigo, const QString& captionCodigo) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa")).posicao = 0;
    // Both dates are required because Executar binds them as the bounds of the period.
    for (const auto& [alias, rotulo, pos] : {std::tuple{"pDataInicial", "Data Inicial", 3}, std::tuple{"pDataFinal", "Data Final", 4}}) {
        TnkxParamItem& d = p.Add(QString::fromLatin1(alias), QString::fromUtf8(rotulo));
        d.dicionario = QStringLiteral("DICDATA");
        d.requerido = true;
        d.posicao = pos;
    }
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    estab.posicao = 6;
    TnkxParamItem& codigo = p.Add(aliasCodigo, captionCodigo);
    codigo.selecaoMultipla = true;
    codigo.posicao = 7;
    TnkxParamItem& pessoa = p.Add(QStringLiteral("pCodigoPessoa"), QStringLiteral("Fornecedor"));
    pessoa.selecaoMultipla = true;
    pessoa.posicao = 8;
}

void TnRukDPConsultaTransferencia::Gerar(const QString& classe, const QString& caption, int indice, TnActionList& actions,
                                         const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, classe, actions, handler, modulos, QStringLiteral(R"(999 Antigo Patrimonial\04 Consultas\03 Transferências)"),
                           caption, indice, false);
}

// The order of the first two columns matters: GerarLista and CarregarObjeto read object and origin
// by position 0 and 1, and the run sorts by column 1 of the statement. LerLinha reads the others
// by name. P, O and S are fixed aliases that the variant's from clause has to define; only the
// item row's alias varies. The text ends in a blank so that the from clause can follow directly.
QString TnRukDPConsultaTransferencia::Colunas(const QString& objeto, const QString& origem, const QString& codigo, const QString& item,
                                              const QString& descr) {
    return QStringLiteral(
               "select %1 CODIGOOBJETO ,%2 CODIGOORIGEM ,%3 CODIGO ,P.VALORPATRIMONIO ,P.QUANTIDADE ,%4.PERCENTENCARGO "
               ",P.DATALCTORUK ,%4.CODIGOESTAB ,%4.NUMEROITEM ,%4.NUMEROADICAO ,%5 DESCR ,O.DESCRPATRIMONIO ,S.APELIDOESTAB ")
        .arg(objeto, origem, codigo, item, descr);
}

// Executar binds these fields and not the parameters, so this has to run before it. The multiple
// selections are not copied; GetFiltroParams reads them during the run.
void TnRukDPConsultaTransferencia::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    SetCodigoEmpresa(Param(QStringLiteral("pCodigoEmpresa")).AsInteger());
    SetDataInicial(Param(QStringLiteral("pDataInicial")).AsDate());
    SetDataFinal(Param(QStringLiteral("pDataFinal")).AsDate());
}

// Gives the conditions that Executar appends to the variant's open where clause. An empty
// selection adds nothing and so does not restrict. The filters reach the transfer rows only:
// CarregarObjeto does not use them, so an ancestor from an establishment outside the selection
// still appears in the tree.
QString TnRukDPConsultaTransferencia::GetFiltroParams() const {
    // FilterInterval parses each selection and refuses anything but codes and ranges.
    QString filtro;
    const QString codigo = QStringLiteral("p") + GetNomeCampoCodigo();
    for (const auto& [alias, coluna] : {std::pair{QStringLiteral("pCodigoEstab"), GetAliasItem() + QStringLiteral(".CODIGOESTAB")},
                                        std::pair{QStringLiteral("pCodigoPessoa"), QStringLiteral("P.CODIGOPESSOA")},
                                        std::pair{codigo, QStringLiteral("P.") + GetNomeCampoCodigo()}}) {
        const QString texto = Param(alias).AsString().trimmed();
        if (!texto.isEmpty())
            filtro += FilterInterval(coluna, texto);
    }
    return filtro;
}

// The range left by the last DoChange is lifted first, so the new rows do not start out narrowed
// to an old code. m_entradas and m_indice are cleared together because the index holds positions
// in the list.
void TnRukDPConsultaTransferencia::LimparDados() {
    m_grade->CancelRange();
    m_objeto->EmptyDataSet();
    m_grade->EmptyDataSet();
    m_arvore->EmptyDataSet();
    m_entradas.clear();
    m_indice.clear();
}

void TnRukDPConsultaTransferencia::Executar() {
    TnDMPowerParamTab::Executar();
    m_pronta = false;
    m_grade->DisableControls();
    m_arvore->DisableControls();
    // Runs on every way out, including the return without rows and an exception, so the controls
    // never stay disabled. m_pronta is set before the controls come back, so a node change raised
    // by enabling them is not ignored.
    struct Religar {
        TnRukDPConsultaTransferencia& p;
        ~Religar() {
            p.m_pronta = true;
            p.m_grade->EnableControls();
            p.m_arvore->EnableControls();
        }
    } religar{*this};
    LimparDados();
    const SqlParams valores{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                            {QStringLiteral("pDataInicial"), MovimentosComum::Data(FDataInicial)},
                            {QStringLiteral("pDataFinal"), MovimentosComum::Data(FDataFinal)}};
    // Ordered so that the first row of a code, which gives its entry, is the same on every database.
    auto transferencias = conexao().ExecutarSQL(
        GetSqlTransferencia() + GetFiltroParams() + QStringLiteral(" order by P.DATALCTORUK, P.CODIGOPATRIMONIOOBJCTB, 1"), valores);
    // The old result is already cleared here, so a period without transfers leaves the tree and
    // the grid empty.
    if (transferencias->Eof()) {
        sessao().dialogs().nMessageDlg(QStringLiteral("Não existem transferências no período selecionado."), TipoDialogo::Informacao,
                                       {QStringLiteral("Ok")});
        return;
    }
    GerarLista(*transferencias);
    GerarArvore();
    // Set here and not left to the guard, which acts only at the end of the method: DoChange below
    // would otherwise return without setting the range.
    m_pronta = true;
    m_arvore->First();
    DoChange(m_arvore->IsEmpty() ? 0 : m_arvore->FieldByName(QStringLiteral("CodigoObjeto")).AsFloat());
}

// Reads the current row without moving the data set. The cuts at 10, 20 and 60 repeat the field
// sizes in kColunas and have to change with them. Code 12 with "Almoxarifado Central" gives 23
// characters and is kept as "12-Almoxarifado Cent".
TnRukDPConsultaTransferencia::Linha TnRukDPConsultaTransferencia::LerLinha(const SQLDataSet& ds, qint64 objeto) const {
    Linha l;
    l.apelido = ds.Value(QStringLiteral("APELIDOESTAB")).toString().left(10);
    l.conta = (numero(ds.Value(QStringLiteral("CODIGO"))) + u'-' + ds.Value(QStringLiteral("DESCR")).toString()).left(20);
    l.itemAdicDescr = (QString::number(objeto) + QStringLiteral(" - ") + numero(ds.Value(QStringLiteral("NUMEROITEM"))) + QStringLiteral(" - ")
                       + numero(ds.Value(QStringLiteral("NUMEROADICAO"))) + QStringLiteral(" - ")
                       + ds.Value(QStringLiteral("DESCRPATRIMONIO")).toString())
                          .left(60);
    l.data = ds.Value(QStringLiteral("DATALCTORUK")).toDate();
    l.taxa = ds.Value(QStringLiteral("PERCENTENCARGO")).toDouble();
    l.valor = ds.Value(QStringLiteral("VALORPATRIMONIO")).toDouble();
    l.quantidade = ds.Value(QStringLiteral("QUANTIDADE")).toInt();
    return l;
}

// Each transfer row lists its object under its origin; the first row of a code wins.
void TnRukDPConsultaTransferencia::GerarLista(SQLDataSet& transferencias) {
    for (transferencias.First(); !transferencias.Eof(); transferencias.Next()) {
        const qint64 objeto = transferencias.Value(0).toLongLong();
        // The code may also be here already as an ancestor of an earlier row. It then keeps the
        // data and parent CarregarObjeto gave it, and this row is dropped.
        if (m_indice.contains(objeto))
            continue;
        Entrada e;
        e.codigo = objeto;
        e.linha = LerLinha(transferencias, objeto);
        const QVariant origem = transferencias.Value(1);
        // A row without origin, or one that names itself as origin, becomes a top entry.
        if (!origem.isNull() && origem.toLongLong() != objeto) {
            // Starting with the object itself stops a climb that leads back to it. If 10 came from
            // 20 and 20 from 10, the climb lists 20, meets 10 and stops; 20 becomes a top entry
            // and 10 hangs under it.
            QSet<qint64> visitados{objeto};
            CarregarObjeto(origem.toLongLong(), visitados);
            // The parent is set only when it is listed, because GerarArvore reaches a child only
            // through its parent's entry.
            if (m_indice.contains(origem.toLongLong()))
                e.pai = origem.toLongLong();
        }
        Listar(e);
    }
}

// Lists `codigo` and its ancestors not yet listed, the farthest first, one statement per object on
// the way up; the climb stops at the first ancestor already listed. `visitados` holds the codes on
// the way up: an origin already on it closes a cycle (items moved back and forth between two codes)
// and is not followed, so the code where the climb stopped becomes a top entry.
void TnRukDPConsultaTransferencia::CarregarObjeto(qint64 codigo, QSet<qint64>& visitados) {
    QList<Entrada> subida;
    qint64 atual = codigo;
    while (!m_indice.contains(atual) && !visitados.contains(atual)) {
        visitados.insert(atual);
        Entrada e;
        e.codigo = atual;
        // Only the company, the code and the end of the period are bound, so an ancestor's row may
        // be older than the start of the period.
        auto ds = conexao().ExecutarSQL(GetSqlCarregarObjeto(), {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                                                 {QStringLiteral("pCodigoObjeto"), ValorGrande(atual)},
                                                                 {QStringLiteral("pDataFinal"), MovimentosComum::Data(FDataFinal)}});
        std::optional<qint64> origem;
        // A code without a row is still listed, but without data, and ends the climb because it
        // has no origin.
        if (!ds->Eof()) {
            e.linha = LerLinha(*ds, atual);
            if (!ds->Value(1).isNull() && ds->Value(1).toLongLong() != atual)
                origem = ds->Value(1).toLongLong();
        }
        e.pai = origem;
        subida.append(e);
        if (!origem)
            break;
        atual = *origem;
    }
    // The climb collected the nearest code first, so it is listed backwards: 20, 30, 40 on the way
    // up are listed as 40, 30, 20, each parent ahead of its child.
    for (qsizetype i = subida.size() - 1; i >= 0; --i) {
        Entrada& e = subida[i];
        // Affects only the farthest code, whose origin closed a cycle and is not listed; the
        // others find their parent listed just before them.
        if (e.pai && !m_indice.contains(*e.pai))
            e.pai.reset();
        Listar(e);
    }
}

void TnRukDPConsultaTransferencia::Listar(const Entrada& e) {
    // The size before the append is the position the entry is about to take, so this line has to
    // come before it.
    m_indice.insert(e.codigo, m_entradas.size());
    m_entradas.append(e);
    m_objeto->Append();
    m_objeto->FieldByName(QStringLiteral("CodigoObjeto")).SetAsFloat(double(e.codigo));
    m_objeto->FieldByName(QStringLiteral("Descricao")).SetAsString(e.linha ? e.linha->itemAdicDescr : QString::number(e.codigo));
    if (e.pai)
        m_objeto->FieldByName(QStringLiteral("CodigoPai")).SetAsFloat(double(*e.pai));
    m_objeto->Post();
    // An entry without data gets no grid record, so choosing its node shows an empty grid.
    if (!e.linha)
        return;
    m_grade->Append();
    m_grade->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(double(e.codigo));
    m_grade->FieldByName(QStringLiteral("ApelidoEstab")).SetAsString(e.linha->apelido);
    m_grade->FieldByName(QStringLiteral("ContaCtb")).SetAsString(e.linha->conta);
    m_grade->FieldByName(QStringLiteral("ItemAdicDescr")).SetAsString(e.linha->itemAdicDescr);
    if (e.linha->data.isValid())
        m_grade->FieldByName(QStringLiteral("DataLctoRuk")).SetAsDate(e.linha->data);
    m_grade->FieldByName(QStringLiteral("TaxaEncargo")).SetAsFloat(e.linha->taxa);
    m_grade->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(e.linha->valor);
    m_grade->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(e.linha->quantidade);
    m_grade->Post();
}

// The tree depth first, children in the order they were listed. A parent is always listed before
// its children, so the walk ends.
void TnRukDPConsultaTransferencia::GerarArvore() {
    // Maps a parent's code to the positions of its children in m_entradas, in listing order.
    QHash<qint64, QList<qsizetype>> filhos;
    QList<qsizetype> raizes;
    for (qsizetype i = 0; i < m_entradas.size(); ++i) {
        if (m_entradas.at(i).pai)
            filhos[*m_entradas.at(i).pai].append(i);
        else
            raizes.append(i);
    }
    // A stack of position and level replaces recursion, so a long chain of transfers does not
    // deepen the call stack. Entries are pushed last to first because takeLast takes from the end:
    // with roots A and B, A comes out first, and its children are pushed above B and so come
    // before it.
    QList<std::pair<qsizetype, int>> pilha;
    for (qsizetype i = raizes.size() - 1; i >= 0; --i)
        pilha.append({raizes.at(i), 1});
    while (!pilha.isEmpty()) {
        const auto [indice, nivel] = pilha.takeLast();
        const Entrada& e = m_entradas.at(indice);
        m_arvore->Append();
        m_arvore->FieldByName(QStringLiteral("Nivel")).SetAsInteger(nivel);
        m_arvore->FieldByName(QStringLiteral("CodigoObjeto")).SetAsFloat(double(e.codigo));
        if (e.pai)
            m_arvore->FieldByName(QStringLiteral("CodigoPai")).SetAsFloat(double(*e.pai));
        if (e.linha) {
            m_arvore->FieldByName(QStringLiteral("ApelidoEstab")).SetAsString(e.linha->apelido);
            m_arvore->FieldByName(QStringLiteral("ContaCtb")).SetAsString(e.linha->conta);
            m_arvore->FieldByName(QStringLiteral("ItemAdicDescr")).SetAsString(e.linha->itemAdicDescr);
            if (e.linha->data.isValid())
                m_arvore->FieldByName(QStringLiteral("DataLctoRuk")).SetAsDate(e.linha->data);
            m_arvore->FieldByName(QStringLiteral("TaxaEncargo")).SetAsFloat(e.linha->taxa);
            m_arvore->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(e.linha->valor);
            m_arvore->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(e.linha->quantidade);
        } else {
            // Without data the node shows its bare code, the same text Listar puts in Descricao.
            m_arvore->FieldByName(QStringLiteral("ItemAdicDescr")).SetAsString(QString::number(e.codigo));
        }
        m_arvore->Post();
        // value() gives an empty list for a leaf and adds no key to the hash.
        const QList<qsizetype> meus = filhos.value(e.codigo);
        for (qsizetype i = meus.size() - 1; i >= 0; --i)
            pilha.append({meus.at(i), nivel + 1});
    }
}

// Both bounds are the same code, so at most one record remains. The values match exactly because
// Listar stored the code through the same cast to double.
void TnRukDPConsultaTransferencia::DoChange(double codigo) {
    if (!m_pronta)
        return;
    m_grade->DisableControls();
    m_grade->SetRange({codigo}, {codigo});
    m_grade->EnableControls();
}
