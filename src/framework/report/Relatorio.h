#pragma once
// A report as the framework prints it, without widgets: the header (caption, company, the parameters'
// shown values, issue date and user), the columns of the result data set's visible fields with their
// labels, and the rows as the grids show them, each with its style (title and total rows bold or grey).
// Detail data sets go under their parent rows. The same model gives the CSV of the job runner and of
// the grids' export, and the printed pages (gui/impressao).
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class TnClientDataSet;
class TnDMPowerParam;
class TnField;

// How a row is drawn, in the grid and on paper.
struct TnEstiloLinha {
    enum class Tipo { Detalhe, Titulo, Subtitulo, Total };
    Tipo tipo = Tipo::Detalhe;
    bool negrito = false;
    int corFonte = -1;  // 0xRRGGBB; -1 the default
    int corFundo = -1;
    bool ehDestaque() const { return tipo != Tipo::Detalhe || negrito; }
};
using TnEstiloDeLinha = std::function<TnEstiloLinha(const TnClientDataSet& linha)>;

// The text of a field as screens show it: name–value labels, Sim/Não, the display format.
QString TextoExibicaoCampo(const TnField& f);
// A column's title: the field's label, else its definition's, else the dictionary entry of its name.
QString RotuloExibicaoCampo(const TnField& f);

struct TnColunaRelatorio {
    QString campo;
    QString titulo;
    bool direita = false;  // numbers
    int largura = 0;  // in characters: the widest of title and cells, at most 60
};

struct TnLinhaRelatorio {
    QStringList celulas;
    TnEstiloLinha estilo;
    int nivel = 0;  // 0 a row of the main data set, 1 a detail row under it
};

// One data set's block: its columns and rows.
struct TnSecaoRelatorio {
    QString titulo;  // empty for the main one
    QList<TnColunaRelatorio> colunas;
    QList<TnLinhaRelatorio> linhas;
    // Columns of the detail rows (nivel 1), printed under their parent rows.
    QList<TnColunaRelatorio> colunasDetalhe;
};

class TnRelatorio {
public:
    QString nome;  // the report's name ("nRukRRCreditosDacon"), or the class's
    QString titulo;  // the process's caption
    QString empresa;  // "1 - Empresa Demonstração Ltda"
    QString usuario;
    QDateTime emissao;
    QList<QPair<QString, QString>> parametros;  // shown caption, shown value
    QList<TnSecaoRelatorio> secoes;

    bool vazio() const;
    int linhas() const;  // of every section, detail rows included

    // The report of a finished run: its result data sets (nClientDataSet of a grid process, or the
    // one named "nClientDataSet", then the others), its parameters and the session's company and user.
    // `estilo` overrides how rows are drawn; by default the process's row colour and row kind.
    static TnRelatorio DoProcesso(TnDMPowerParam& processo, const TnEstiloDeLinha& estilo = {});
    // One data set alone (a grid's export).
    static TnSecaoRelatorio Secao(const TnClientDataSet& ds, const TnEstiloDeLinha& estilo = {}, const TnClientDataSet* detalhe = nullptr,
                                  const QString& campoLigacao = {});

    // CSV: UTF-8, ';', a header of the labels, cells as shown; detail rows follow their parent with
    // their own cells; sections one after another, separated by a blank line and their title.
    QString Csv() const;
    bool GravarCsv(const QString& arquivo, QString* erro = nullptr) const;
};

// The data sets a run leaves as its result, main one first.
QList<TnClientDataSet*> DataSetsResultado(TnDMPowerParam& processo);

// The style the framework gives a row when the process says nothing more: the process's row colour
// and, for a row-kind field (TIPOREGISTRO and the like), title and total rows in bold.
TnEstiloDeLinha EstiloPadraoDeLinha(TnDMPowerParam& processo);

// How the job runner and the desktop print: set by the GUI library (a PDF needs fonts and a paint device).
namespace Impressao {
using EscritorPdf = std::function<bool(const TnRelatorio& relatorio, const QString& arquivo, QString* erro)>;
void SetEscritorPdf(EscritorPdf e);
bool TemEscritorPdf();
bool GravarPdf(const TnRelatorio& relatorio, const QString& arquivo, QString* erro);
}  // namespace Impressao
