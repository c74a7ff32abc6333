/*
 * Turns the result of a finished run, or one data set alone, into a TnRelatorio without widgets,
 * and writes that as CSV or hands it to a PDF writer. DoProcesso fills the header, gets the data
 * sets from DataSetsResultado and lets Secao build the sections; Secao takes its columns from
 * colunasDe and its rows from linhaDe, which widens the columns as it goes. The PDF writer is one
 * shared function that has to be set before GravarPdf can succeed.
 */
#include "report/Relatorio.h"

#include "app/Inicio.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "data/Field.h"
#include "fields/Definicao.h"
#include "fields/Dicionario.h"
#include "process/DMPower.h"
#include "registry/Registry.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr int kLarguraMaxima = 60;

bool ehNumero(TnFieldType t) {
    switch (t) {
    case TnFieldType::SmallInt:
    case TnFieldType::Integer:
    case TnFieldType::LargeInt:
    case TnFieldType::Float:
    case TnFieldType::Currency:
    case TnFieldType::BCD: return true;
    default: return false;
    }
}

// Invisible fields are left out here, so they reach neither the pages nor the CSV. Widths start at
// the title's length and grow in linhaDe.
QList<TnColunaRelatorio> colunasDe(const TnClientDataSet& ds) {
    QList<TnColunaRelatorio> out;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (!f.Visible())
            continue;
        TnColunaRelatorio c;
        c.campo = f.FieldName();
        c.titulo = RotuloExibicaoCampo(f);
        // A numeric field goes to the right only while it shows a number: value names or an
        // OnGetText handler put text in its place.
        c.direita = ehNumero(f.DataType()) && !(f.definicao() && f.definicao()->TemNomesValores()) && !f.OnGetText;
        c.largura = int(c.titulo.size());
        out << c;
    }
    return out;
}

// Changes `colunas` besides returning the row: a cell may widen its column, so the widths are
// final only after the last row.
TnLinhaRelatorio linhaDe(const TnClientDataSet& ds, QList<TnColunaRelatorio>& colunas, const TnEstiloDeLinha& estilo, int nivel) {
    TnLinhaRelatorio l;
    l.nivel = nivel;
    for (TnColunaRelatorio& c : colunas) {
        const QString t = TextoExibicaoCampo(ds.FieldByName(c.campo)).simplified();
        // With a title of 12 characters, a cell of 20 gives 20 and a cell of 80 gives 60; a
        // shorter cell changes nothing.
        c.largura = std::min(kLarguraMaxima, std::max(c.largura, int(t.size())));
        l.celulas << t;
    }
    if (estilo)
        l.estilo = estilo(ds);
    return l;
}

// Quotes a cell only when it holds a separator, a quote or a line break, and doubles inner quotes:
// a;b becomes "a;b" and 5" becomes "5""".
QString csvCelula(const QString& t) {
    if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        return u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return t;
}

QString csvLinha(const QStringList& celulas) {
    QStringList c;
    for (const QString& t : celulas)
        c << csvCelula(t);
    return c.join(u';') + u'\n';
}

QStringList titulos(const QList<TnColunaRelatorio>& colunas) {
    QStringList t;
    for (const auto& c : colunas)
        t << c.titulo;
    return t;
}

// The parameters as the screen shows them: the caption, the value or the names of the chosen options.
QList<QPair<QString, QString>> parametrosExibidos(TnDMPowerParam& p) {
    QList<QPair<QString, QString>> out;
    for (TnkxParamItem* item : p.nkxPowerParam()->ItensOrdenados()) {
        if (item->Oculto() || item->Vazio() || !item->Habilitado())
            continue;
        QString valor = item->AsString().trimmed();
        // A multiple choice holds codes joined by semicolons: "1;3" is shown as two names with a
        // comma between, and a code without a name as itself.
        if (!item->nomeValor.trimmed().isEmpty()) {
            QStringList nomes;
            for (const QString& v : valor.split(u';', Qt::SkipEmptyParts)) {
                const QString n = item->NomeDoValor(v);
                nomes << (n.isEmpty() ? v.trimmed() : n);
            }
            valor = nomes.join(QStringLiteral(", "));
        }
        out.append({item->Rotulo(), valor});
    }
    return out;
}

// Empty without a connection or a company code. When the list cannot be read or lacks the code,
// the bare number is returned, so a failed lookup does not stop the report.
QString nomeEmpresa() {
    Sessao& s = Sessao::atual();
    if (!s.conexao() || s.codigoEmpresa() <= 0)
        return {};
    try {
        for (const auto& e : Inicio::empresas(*s.conexao()))
            if (e.codigo == s.codigoEmpresa())
                return QStringLiteral("%1 - %2").arg(e.codigo).arg(e.nome);
    } catch (const nException&) {
    }
    return QString::number(s.codigoEmpresa());
}

// A detail data set hangs under the main one by its first index field when the main one has it too.
QString campoLigacao(const TnClientDataSet& principal, const TnClientDataSet& detalhe) {
    // Only the first index field counts: "CODIGO;DATA" gives CODIGO. An empty result means that
    // the detail cannot be nested.
    const QString primeiro = detalhe.IndexFieldNames().section(u';', 0, 0).trimmed();
    if (primeiro.isEmpty() || !principal.FindField(primeiro))
        return {};
    return primeiro;
}

Impressao::EscritorPdf& escritorPdf() {
    static Impressao::EscritorPdf e;
    return e;
}

}  // namespace

// The first rule that fits wins. A null check box or Boolean falls through to the field's display
// text, so it is not shown as Não.
QString TextoExibicaoCampo(const TnField& f) {
    const TnDefinicao* d = f.definicao();
    if (d && d->TemNomesValores())
        return d->TextoExibicao(f.AsString());
    if (d && d->controle == TnDefinicao::Controle::CheckBox && !f.IsNull())
        return f.AsString() == u"1" ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (f.DataType() == TnFieldType::Boolean && !f.IsNull())
        return f.AsBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    return f.DisplayText();
}

QString RotuloExibicaoCampo(const TnField& f) {
    const QString& proprio = f.DisplayLabel();
    if (!proprio.isEmpty() && proprio != f.FieldName())
        return proprio;
    if (const TnDefinicao* d = f.definicao(); d && !d->label.isEmpty())
        return d->label;
    if (const auto e = TnDicionario::Entrada(f.FieldName()); e && !e->label.isEmpty())
        return e->label;
    return proprio.isEmpty() ? f.FieldName() : proprio;
}

bool TnRelatorio::vazio() const { return linhas() == 0; }

int TnRelatorio::linhas() const {
    int n = 0;
    for (const auto& s : secoes)
        n += int(s.linhas.size());
    return n;
}

// Puts under each parent row the detail rows with the same `ligacao` value. The detail set is
// scanned in full for each distinct key, so the time grows with keys times detail rows.
TnSecaoRelatorio TnRelatorio::Secao(const TnClientDataSet& ds, const TnEstiloDeLinha& estilo, const TnClientDataSet* detalhe,
                                    const QString& ligacao) {
    TnSecaoRelatorio s;
    s.colunas = colunasDe(ds);
    // Clone cursors: printing never moves the rows the screen shows.
    TnClientDataSet linhas;
    ClonarComoExibido(linhas, ds);
    std::unique_ptr<TnClientDataSet> det;
    QList<int> usadas;
    if (detalhe && !ligacao.isEmpty()) {
        s.colunasDetalhe = colunasDe(*detalhe);
        det = std::make_unique<TnClientDataSet>();
        ClonarComoExibido(*det, *detalhe);
    }
    QSet<QString> chavesPais;
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        s.linhas << linhaDe(linhas, s.colunas, estilo, 0);
        if (!det)
            continue;
        const QVariant chave = linhas.FieldByName(ligacao).AsVariant();
        const QString k = chave.toString();
        // When several parent rows carry the same key, the details go under the first only and are
        // not printed twice. A null key takes none.
        if (chave.isNull() || chavesPais.contains(k))
            continue;
        chavesPais.insert(k);
        for (det->First(); !det->Eof(); det->Next())
            if (det->FieldByName(ligacao).AsVariant().toString() == k)
                s.linhas << linhaDe(*det, s.colunasDetalhe, estilo, 1);
    }
    // Detail rows of no parent (a total row) close the section.
    if (det)
        for (det->First(); !det->Eof(); det->Next())
            if (!chavesPais.contains(det->FieldByName(ligacao).AsVariant().toString())) {
                TnLinhaRelatorio l = linhaDe(*det, s.colunasDetalhe, estilo, 1);
                // A row that the style function made a title or subtitle keeps its kind; only a
                // plain one becomes a total.
                if (l.estilo.tipo == TnEstiloLinha::Tipo::Detalhe)
                    l.estilo.tipo = TnEstiloLinha::Tipo::Total;
                l.estilo.negrito = true;
                s.linhas << l;
            }
    return s;
}

// The main data set is listed even when closed, while the others must be open and named, so
// callers have to test Active() on the first entry.
QList<TnClientDataSet*> DataSetsResultado(TnDMPowerParam& processo) {
    QList<TnClientDataSet*> out;
    TnClientDataSet* principal = nullptr;
    if (auto* g = qobject_cast<TnDMPowerParamGrid*>(&processo))
        principal = qobject_cast<TnClientDataSet*>(g->nClientDataSet());
    if (!principal)
        principal = qobject_cast<TnClientDataSet*>(processo.DataSet(QStringLiteral("nClientDataSet")));
    if (principal)
        out << principal;
    for (TnClientDataSet* d : processo.findChildren<TnClientDataSet*>(QString(), Qt::FindDirectChildrenOnly))
        if (d != principal && d->Active() && !d->objectName().isEmpty())
            out << d;
    if (!principal && !out.isEmpty())
        principal = out.front();
    return out;
}

// A style function given by the process wins outright. Otherwise only the font colour is set, by a
// copy of the process's colour function kept in the returned closure; without one, rows get the
// default style.
TnEstiloDeLinha EstiloPadraoDeLinha(TnDMPowerParam& processo) {
    auto* g = qobject_cast<TnDMPowerParamGrid*>(&processo);
    if (g && g->estiloLinha())
        return g->estiloLinha();
    TnDMPowerParamGrid::CorLinha cor = g ? g->corLinha() : TnDMPowerParamGrid::CorLinha{};
    return [cor](const TnClientDataSet& linha) {
        TnEstiloLinha e;
        if (cor)
            e.corFonte = cor(linha);
        return e;
    };
}

TnRelatorio TnRelatorio::DoProcesso(TnDMPowerParam& processo, const TnEstiloDeLinha& estilo) {
    TnRelatorio r;
    r.nome = processo.PegarRelatorios().value(0, nNomeClasseRegistrada(processo.ClasseParams()));
    r.titulo = processo.nkxPowerParam()->caption.isEmpty() ? r.nome : processo.nkxPowerParam()->caption;
    r.empresa = nomeEmpresa();
    r.usuario = Sessao::atual().usuario().nome;
    r.emissao = QDateTime::currentDateTime();
    r.parametros = parametrosExibidos(processo);
    const TnEstiloDeLinha e = estilo ? estilo : EstiloPadraoDeLinha(processo);
    const QList<TnClientDataSet*> ds = DataSetsResultado(processo);
    // Without an open main data set the report keeps its header and has no sections, so vazio() is
    // true.
    if (ds.isEmpty() || !ds.front()->Active())
        return r;
    TnClientDataSet* principal = ds.front();
    const TnClientDataSet* detalhe = nullptr;
    QString ligacao;
    // The first data set whose leading index field the main one shares becomes the detail; later
    // ones get their own sections below, even if they could be linked too.
    for (qsizetype i = 1; i < ds.size() && !detalhe; ++i) {
        ligacao = campoLigacao(*principal, *ds.at(i));
        if (!ligacao.isEmpty())
            detalhe = ds.at(i);
    }
    r.secoes << Secao(*principal, e, detalhe, ligacao);
    for (qsizetype i = 1; i < ds.size(); ++i) {
        if (ds.at(i) == detalhe || ds.at(i)->RecordCount() == 0)
            continue;
        TnSecaoRelatorio s = Secao(*ds.at(i), e);
        s.titulo = ds.at(i)->objectName();
        r.secoes << s;
    }
    return r;
}

QString TnRelatorio::Csv() const {
    QString out;
    for (qsizetype i = 0; i < secoes.size(); ++i) {
        const TnSecaoRelatorio& s = secoes.at(i);
        if (i > 0)
            out += u'\n';
        // Only the main columns get a header line; detail cells follow the order of
        // colunasDetalhe.
        out += csvLinha(titulos(s.colunas));
        for (const auto& l : s.linhas)
            out += csvLinha(l.celulas);
    }
    return out;
}

bool TnRelatorio::GravarCsv(const QString& arquivo, QString* erro) const {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
    // earlier file as it was. A failed write also makes commit fail, so that one test covers both.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    f.write(Csv().toUtf8());
    if (!f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    return true;
}

namespace Impressao {
void SetEscritorPdf(EscritorPdf e) { escritorPdf() = std::move(e); }
bool TemEscritorPdf() { return bool(escritorPdf()); }
bool GravarPdf(const TnRelatorio& relatorio, const QString& arquivo, QString* erro) {
    if (!escritorPdf()) {
        if (erro)
            *erro = QStringLiteral("A impressão em PDF não está disponível neste programa.");
        return false;
    }
    return escritorPdf()(relatorio, arquivo, erro);
}
}  // namespace Impressao
