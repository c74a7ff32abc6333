/*
 * Splits one item row's quantity and value over cost centres or physical locations and checks the
 * split before it is accepted. Client data sets hold the header, the reference rows and the
 * distribution, and the location type decides which code and description columns are shown,
 * written and read. ExibirModal hands the module to a shared shower function and applies the
 * checks to a confirmed answer; without a shower, a complete split is accepted by itself. A
 * separate registry at the end finds a dialog by the module's class name.
 */
#include "base/RukDMTransfMult.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// One shower serves all instances. Being a function static, it exists by the time anyone first
// sets or reads it, whatever the order of start-up; it is empty until SetExibidor fills it.
TnRukDMTransfMult::Exibidor& exibidor() {
    static TnRukDMTransfMult::Exibidor e;
    return e;
}

const QString kCC = QStringLiteral("CodigoCentroCusto");
const QString kLF = QStringLiteral("CodigoLocalFisico");
const QString kDescrCC = QStringLiteral("DescrCentroCusto");
const QString kDescrLF = QStringLiteral("DescrLocalFisico");

// cabecalho picks the column layout. The line layout carries both the cost centre and the location
// columns, and SetTipoLocal merely hides one pair.
TnClientDataSet* linhas(QObject* dono, const QString& nome, bool cabecalho) {
    TnClientDataSet* ds = cabecalho ? CriarDataSet(nome,
                                                   {{"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, "Número Lançamento"},
                                                    {"Quantidade", TnFieldType::Integer},
                                                    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor do Item", true, "#,##0.00"}},
                                                   dono)
                                    : CriarDataSet(nome,
                                                   {{"CodigoCentroCusto", TnFieldType::Float, 0, "Centro de Custo"},
                                                    {"DescrCentroCusto", TnFieldType::String, 100, "Descrição"},
                                                    {"CodigoLocalFisico", TnFieldType::Float, 0, "Local Físico"},
                                                    {"DescrLocalFisico", TnFieldType::String, 100, "Descrição"},
                                                    {"Quantidade", TnFieldType::Integer},
                                                    {"ValorPatrimonio", TnFieldType::Float, 0, "Valor do Item", true, "#,##0.00"}},
                                                   dono);
    ds->SetLogChanges(false);
    if (!cabecalho) {
        // Descriptions are derived from the code, so code that fills them has to go through
        // gravar.
        ds->FieldByName(kDescrCC).SetReadOnly(true);
        ds->FieldByName(kDescrLF).SetReadOnly(true);
    }
    return ds;
}

// A value into a field the person may not type into.
void gravar(TnField& f, const QVariant& v) {
    // The earlier state is put back instead of forcing read-only, so gravar also suits a writable
    // field.
    const bool somenteLeitura = f.ReadOnly();
    f.SetReadOnly(false);
    f.SetAsVariant(v);
    f.SetReadOnly(somenteLeitura);
}

}  // namespace

TnRukDMTransfMult::TnRukDMTransfMult(QObject* owner)
    : TnDM(owner), m_cabecalho(linhas(this, QStringLiteral("cdsCabecalho"), true)),
      m_referencia(linhas(this, QStringLiteral("cdsReferencia"), false)), m_distribuicao(linhas(this, QStringLiteral("nClientDataSet"), false)) {
    m_cabecalho->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetReadOnly(true);
    // Needs both line sets already built, because it changes the visibility of their columns.
    SetTipoLocal(CentroCusto);
}

TnRukDMTransfMult::~TnRukDMTransfMult() = default;

void TnRukDMTransfMult::SetTipoLocal(int tipo) {
    // Any value other than LocalFisico counts as CentroCusto.
    FTipoLocal = tipo == LocalFisico ? LocalFisico : CentroCusto;
    // Only visibility changes. Rows already added keep their codes in the other column, where
    // CampoCodigo no longer looks, so set the type before filling the sets.
    for (TnClientDataSet* ds : {m_referencia, m_distribuicao}) {
        const bool cc = FTipoLocal == CentroCusto;
        ds->FieldByName(kCC).SetVisible(cc);
        ds->FieldByName(kDescrCC).SetVisible(cc);
        ds->FieldByName(kLF).SetVisible(!cc);
        ds->FieldByName(kDescrLF).SetVisible(!cc);
    }
}

// Writing and reading both ask here for the column, which keeps them on the same one for the
// current type.
QString TnRukDMTransfMult::CampoCodigo() const { return FTipoLocal == CentroCusto ? kCC : kLF; }
QString TnRukDMTransfMult::CampoDescricao() const { return FTipoLocal == CentroCusto ? kDescrCC : kDescrLF; }

void TnRukDMTransfMult::AdicionarCabecalho(double item, int quantidade, double valor) {
    m_cabecalho->Append();
    gravar(m_cabecalho->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")), item);
    m_cabecalho->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(quantidade);
    m_cabecalho->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valor);
    m_cabecalho->Post();
}

void TnRukDMTransfMult::AdicionarReferencia(qint64 codigo, const QString& descricao, int quantidade, double valor) {
    m_referencia->Append();
    // Codes travel as doubles, which hold whole numbers exactly up to 9,007,199,254,740,992.
    m_referencia->FieldByName(CampoCodigo()).SetAsFloat(double(codigo));
    gravar(m_referencia->FieldByName(CampoDescricao()), descricao);
    m_referencia->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(quantidade);
    m_referencia->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valor);
    m_referencia->Post();
}

void TnRukDMTransfMult::AdicionarDistribuicao(qint64 codigo, int quantidade, double valor) {
    m_distribuicao->Append();
    m_distribuicao->FieldByName(CampoCodigo()).SetAsFloat(double(codigo));
    // The description is looked up here, whereas AdicionarReferencia takes it from its caller.
    // FCodigoEmpresa and the location type must therefore be set before rows are added.
    gravar(m_distribuicao->FieldByName(CampoDescricao()), Descricao(codigo));
    m_distribuicao->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(quantidade);
    m_distribuicao->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valor);
    m_distribuicao->Post();
}

QString TnRukDMTransfMult::Descricao(qint64 codigo) const {
    const bool cc = FTipoLocal == CentroCusto;
    const QVariant v = conexao().PegarValorCampo(cc ? QStringLiteral("CENTROCUSTO") : QStringLiteral("LOCALFISICO"),
                                                 cc ? QStringLiteral("DESCRCENTROCUSTO") : QStringLiteral("DESCRLOCALFISICO"),
                                                 cc ? QStringLiteral("CODIGOEMPRESA = :pE and CODIGOCENTROCUSTO = :pC")
                                                    : QStringLiteral("CODIGOEMPRESA = :pE and CODIGOLOCALFISICO = :pC"),
                                                 {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(codigo)}});
    return v.toString();
}

std::vector<TnRukDMTransfMult::Linha> TnRukDMTransfMult::Distribuicao() const {
    std::vector<Linha> r;
    TnClientDataSet& ds = *m_distribuicao;
    if (ds.IsEditing()) {
        // only the row on screen: the others are read below without moving off it
        r.push_back({ds.FieldByName(CampoCodigo()).AsVariant(), ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(),
                     ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat()});
        return r;
    }
    // The walk moves the cursor, so the current row is remembered and restored afterwards.
    const int atual = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back({ds.FieldByName(CampoCodigo()).AsVariant(), ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(),
                     ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat()});
    if (atual > 0)
        ds.SetRecNo(atual);
    return r;
}

// Goes below zero when too much is handed out: 10 with rows of 4 and 7 gives -1.
int TnRukDMTransfMult::QuantidadeRestante() const {
    int resto = FQuantidade;
    for (const Linha& l : Distribuicao())
        resto -= l.quantidade;
    return resto;
}

double TnRukDMTransfMult::ValorRestante() const {
    double resto = RoundValor(FValorPatrimonio, 2);
    // Rounding after each subtraction removes binary residue, which matters because
    // ValidarConfirmacao compares the result with exactly 0. Plain doubles turn 0.30 - 0.10 - 0.20
    // into a tiny negative number; here it goes 0.20, then 0.00.
    for (const Linha& l : Distribuicao())
        resto = RoundValor(resto - RoundValor(l.valor, 2), 2);
    return resto;
}

// Raises on the first problem found: a row still being edited, then each row's code, repetition,
// quantity and value, and finally the totals. A return without exception means the split is
// complete.
void TnRukDMTransfMult::ValidarConfirmacao() const {
    // Distribuicao returns a single row during an edit, so the duplicate and total checks below
    // would not cover the whole split.
    if (m_distribuicao->IsEditing())
        throw nException(QStringLiteral("Grave ou cancele a linha em edição antes de confirmar."));
    const bool cc = FTipoLocal == CentroCusto;
    QSet<qint64> vistos;
    for (const Linha& l : Distribuicao()) {
        const QVariant& codigo = l.codigo;
        // The code comes back from a float field, so it is rounded to a whole number for the query
        // and for the duplicate check. A null becomes 0 here and is refused by the isNull test
        // below.
        const qint64 c = std::llround(codigo.toDouble());
        // A code that does not exist fails like a synthetic one.
        const QVariant tipo = conexao().PegarValorCampo(cc ? QStringLiteral("CENTROCUSTO") : QStringLiteral("LOCALFISICO"),
                                                        cc ? QStringLiteral("TIPOCENTROCUSTO") : QStringLiteral("TIPOLOCALFISICO"),
                                                        cc ? QStringLiteral("CODIGOEMPRESA = :pE and CODIGOCENTROCUSTO = :pC")
                                                           : QStringLiteral("CODIGOEMPRESA = :pE and CODIGOLOCALFISICO = :pC"),
                                                        {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(c)}});
        // A type of 1 marks a synthetic entry, which cannot receive part of the item.
        if (codigo.isNull() || tipo.isNull() || tipo.toInt() == 1)
            throw nException(cc ? QStringLiteral("O Centro de Custo não pode ser Sintético!")
                                : QStringLiteral("O Local Físico não pode ser Sintético!"));
        if (vistos.contains(c))
            throw nException((cc ? QStringLiteral("O centro de custo %1 foi informado mais de uma vez!")
                                 : QStringLiteral("O local físico %1 foi informado mais de uma vez!"))
                                 .arg(c));
        vistos.insert(c);
        // A quantity of 0 is allowed, for a row that carries value alone. The value must still be
        // positive after rounding, so 0.004 becomes 0.00 and is refused.
        if (l.quantidade < 0)
            throw nException(QStringLiteral("Quantidade inválida!"));
        if (RoundValor(l.valor, 2) <= 0)
            throw nException(QStringLiteral("O valor do item informado não pode ser zero!"));
    }
    // What is distributed is all the item row carries.
    if (QuantidadeRestante() != 0 || ValorRestante() != 0)
        throw nException(QStringLiteral("A soma das quantidades e valores distribuídos deve ser igual à do item! Quantidade restante: %1 "
                                        "Valor restante: %2")
                             .arg(QuantidadeRestante())
                             .arg(FormatFloat(QStringLiteral("#,##0.00"), ValorRestante())));
}

int TnRukDMTransfMult::ExibirModal() {
    // Returns 1 for a confirmed split and 0 for one not taken. The value -1 means that nobody was
    // asked, either because no shower is set or because the shower itself returns it.
    const int r = exibidor() ? exibidor()(*this) : -1;
    m_ninguemPerguntado = r == -1;
    if (r == -1) {
        // Nobody to ask (the job runner): a split already complete is taken as offered.
        if (m_distribuicao->IsEmpty())
            return 0;
        // Here a failed check means the split is not taken and is not raised as an error. The
        // empty case is turned away beforehand because an item with no quantity and no value would
        // pass the totals with no rows at all.
        try {
            ValidarConfirmacao();
        } catch (const nException&) {
            return 0;
        }
        return 1;
    }
    // A shower that confirms without the checks (a scripted one) is held to them here.
    if (r == 1)
        ValidarConfirmacao();
    // Answers other than 1 go back unchecked. With 1, a failed check leaves as an nException, so
    // the caller gets no result.
    return r;
}

// Replaces the shower for all instances; passing an empty function removes it and returns
// ExibirModal to its unattended path.
void TnRukDMTransfMult::SetExibidor(Exibidor e) { exibidor() = std::move(e); }
bool TnRukDMTransfMult::TemExibidor() { return bool(exibidor()); }

namespace ExibidorDialogo {

namespace {
// Keys are class names in upper case, so Registrar and Exibir must both convert before using the
// table.
QHash<QString, Exibidor>& exibidores() {
    static QHash<QString, Exibidor> e;
    return e;
}
}  // namespace

void Registrar(const QString& classe, Exibidor e) {
    // Registering a class again replaces its earlier function, and an empty function takes the
    // class out of the table.
    if (e)
        exibidores().emplace(classe.toUpper(), std::move(e));
    else
        exibidores().remove(classe.toUpper());
}

int Exibir(TnDM& dm) {
    // The name is that of the object's own meta-object, so a dialog registered for a base class is
    // not found for a subclass that declares Q_OBJECT.
    const auto it = exibidores().constFind(QString::fromLatin1(dm.metaObject()->className()).toUpper());
    // A class without a dialog gives -1, the same value ExibirModal reads as nobody to ask.
    return it == exibidores().constEnd() ? -1 : it.value()(dm);
}

}  // namespace ExibidorDialogo
