#pragma once
// The definition of one field of a form definition: what the screens show and how the value is
// checked and computed. Plain data, read by the data sets, the screens and the parameter sets alike.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One entry of a name–value list: the label shown and the value stored.
struct TnNomeValor {
    QString nome;
    QString valor;
    bool operator==(const TnNomeValor&) const = default;
};

// Link of a field to the register or data set it comes from.
struct TnLookup {
    QString chaves;  // key fields of the lookup, "CODIGOEMPRESA;CODIGOBEM"
    QString camposLocais;  // the fields of this form that feed the keys; empty means the same names
    QString modulo;  // lookup module or data set, "nRukDCRUKBEM"
    QString campoResultado;  // the field shown next to the code, "DESCRICAOCOMPLETA"
    QString filtro;  // extra condition of the lookup, "SITUACAO <> 3"
    bool semAbrirCadastro = false;  // the link control offers no button that opens the register

    bool Ativo() const { return !modulo.isEmpty(); }
    QStringList ListaChaves() const;
    QStringList ListaCamposLocais() const;  // falls back to the key list
};

class TnDefinicao {
public:
    enum class TipoDado { Nenhum, SmallInt, Integer, LargeInt, Float, Currency, Decimal, String, Memo, Date, DateTime, Logico };

    // The control a screen builds. Padrao lets the data type decide.
    enum class Controle {
        Padrao,
        Edit,
        Memo,
        Data,
        MesAno,
        Combo,  // the name–value list, stored value behind a shown label
        CheckBox,
        CheckList,  // several values of the list, value text ";"-joined
        CheckListHorizontal,
        LinkEdit,  // code with a lookup button; several codes when multiple selection is on
        Lookup,
        Historico,  // accounting history text with its picker
        Diretorio,
        SalvarArquivo,
        AbrirArquivo,
    };

    // How a Combo treats text outside the list: a combo box accepts only the list, a pick list
    // suggests the list and keeps what is typed.
    enum class EstiloLista { ComboBox, PickList };

    QString nome;  // field or parameter name
    TipoDado tipo = TipoDado::Nenhum;
    Controle controle = Controle::Padrao;

    QString label;
    QString hint;
    bool requerido = false;
    QVariant valorPadrao;
    bool visivel = true;
    bool habilitado = true;
    bool somenteLeitura = false;
    bool naoImportar = false;
    QString pagina;
    QString dicionario;  // the dictionary entry this definition started from

    QString nomesValores;  // "Sintético=1;Analítico=2"
    EstiloLista estiloLista = EstiloLista::ComboBox;
    bool selecaoMultipla = false;

    TnLookup lookup;

    QString gerador;  // "GEN_CODIGOBEM"
    bool autoIncremento = false;  // next code as the column's maximum plus one, without generator

    QVariant minimo;  // null: no bound
    QVariant maximo;
    QString mensagemFaixa;
    QString restricao;  // "CAMPO >= 0"
    QString mensagemRestricao;

    int tamanho = 0;  // characters of a text
    int digitos = 0;  // total digits of a number
    int decimais = 0;
    int largura = 0;  // display width in characters; 0 leaves it to the screen
    QString formatoExibicao;  // "#,##0.00", "dd/mm/yyyy"
    QString formatoEdicao;
    QString caracteresValidos;  // empty accepts any character
    bool maiusculas = false;
    bool valorForcado = false;  // the value expression wins over what is typed

    QString expressaoValor;
    QString expressaoHabilitado;
    QString expressaoRequerido;
    QString expressaoLimpar;
    QString expressaoMascara;

    // The list parsed: entries separated by ';' or line breaks, each "label=value" split at the first
    // '='; an entry without '=' is its own label and value; empty entries are skipped.
    QList<TnNomeValor> NomesValores() const;
    static QList<TnNomeValor> ParseNomesValores(const QString& texto);
    bool TemNomesValores() const { return !nomesValores.trimmed().isEmpty(); }
    // Values compare trimmed, and as numbers when both are numeric ("01" finds "1"); labels compare
    // trimmed and without case. Nothing found gives nullopt.
    std::optional<QString> RotuloDoValor(const QString& valor) const;
    std::optional<QString> ValorDoRotulo(const QString& rotulo) const;
    // The text a grid shows: the label of a listed value, or the value itself. A check list value
    // ("LN;LS") shows its labels joined by ", ".
    QString TextoExibicao(const QString& valor) const;
    // The file filter of a save- or open-file control ("Filter=…" in the list).
    QString FiltroArquivo() const;

    bool TemFaixa() const { return !minimo.isNull() || !maximo.isNull(); }
    bool DentroDaFaixa(double valor) const;
    bool CaracterValido(QChar c) const;
    bool TextoValido(const QString& texto) const;
    bool EhNumerico() const;
    bool EhData() const { return tipo == TipoDado::Date || tipo == TipoDado::DateTime; }
    bool TemExpressao() const;
};
