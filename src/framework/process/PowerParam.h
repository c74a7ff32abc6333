#pragma once
// A process's parameter set: items found by alias without case, values kept as text as the screen
// shows them, converted by the caller either with a default (0, null date) or raising.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TnkxPowerParam;
class TnFrmConGridInativo;

enum TnkxParamKind { nkxptUser, nkxptHidden };

// How the screen draws an item. Padrao lets the dictionary entry decide.
enum class TnkxControle {
    Padrao,
    Edit,
    ComboBox,
    CheckList,
    CheckListHorizontal,
    Memo,
    Data,
    MesAno,
    Valor,
    Inteiro,
    SimNao,
    LinkEdit,
    ScrollBox,
    ArquivoSalvar,
    Diretorio,
    BotaoBusca
};

struct TnkxLookup {
    QString modulo;  // query module class, e.g. "nRukDCRUKBEM"
    QString camposChave;  // "CODIGOEMPRESA;CODIGOBEM"
    QString campoResultado;  // "NUMEROBEM"
    QString filtro;
    // Called with the lookup form once it is created, before it shows rows: a rule narrows the
    // rows there (such as to the inactive ones).
    std::function<void(TnFrmConGridInativo&)> depoisCriarFiltro = {};
    bool vazio() const { return modulo.isEmpty() && camposChave.isEmpty(); }
};

class TnkxParamItem {
public:
    TnkxParamItem(TnkxPowerParam& dono, QString alias);

    TnkxPowerParam& dono() const { return m_dono; }
    const QString& alias() const { return m_alias; }

    // Definition.
    QString caption;
    int posicao = 0;
    TnkxParamKind kind = nkxptUser;
    bool requerido = false;
    QString padrao;  // default text, applied by TnkxPowerParam::AplicarPadroes
    QString dicionario;  // dictionary entry, e.g. "DICDATA", "CODIGOEMPRESA"
    QString hint;
    QString expressaoHabilitado;  // evaluated by the set's evaluator; empty means always
    QString expressaoRequerido;
    bool selecaoMultipla = false;  // the value is a list-and-range text ("1;3;5-9")
    TnkxLookup lookup;
    QString nomeValor;  // "Normal=LN;Fiscal=LF;Societário=LS"
    int tamanhoMaximo = 0;  // 0: no limit
    TnkxControle controle = TnkxControle::Padrao;
    bool lembrar = true;  // remembered between uses of the screen

    bool Oculto() const { return kind == nkxptHidden; }
    // What screens and messages call the item: its caption, else its dictionary entry's label, else
    // the caption of a common alias, else the alias spelt as words. Never the alias itself.
    QString Rotulo() const;
    // The item stands for the company the process runs for (dictionary entry CODIGOEMPRESA, or the
    // alias pCodigoEmpresa without an entry) / for its establishment (dictionary entry CODIGOESTAB).
    bool NomeiaEmpresa() const;
    bool NomeiaEstab() const;

    // Run-time state; the expressions are read on top of the flags.
    void SetHabilitado(bool h) { m_habilitado = h; }
    void SetRequerido(bool r) { requerido = r; }
    bool Habilitado() const;
    bool Requerido() const;
    bool Vazio() const { return m_valor.trimmed().isEmpty(); }

    // The committed value. GetAsString gives " " for an empty value, as the rules read it.
    const QString& AsString() const { return m_valor; }
    QString GetAsString() const { return m_valor.isEmpty() ? QStringLiteral(" ") : m_valor; }
    void SetAsString(const QString& valor);  // value and control together; no event
    void SetAsInteger(qint64 v) { SetAsString(QString::number(v)); }
    void SetAsFloat(double v);
    void SetAsDate(const QDate& d) { SetAsString(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()); }
    void Limpar() { SetAsString({}); }

    // Conversions with a default: 0, 0.0, false or a null date when the text is not one.
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsFloat() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;  // "S", "SIM", "1", "TRUE", "T"

    // Conversions that raise the run-time library's conversion error.
    int AsIntegerOuErro() const;
    qint64 AsInt64OuErro() const;
    double AsFloatOuErro() const;
    QDate AsDateOuErro() const;

    // The text in the control, which may differ from the value until the control commits it.
    const QString& TextoControle() const { return m_textoControle; }
    void SetTextoControle(const QString& texto) { m_textoControle = texto; }
    void LimparControle() { m_textoControle = m_valor; }  // back to the committed value
    // What the screen does: Digitar when the person changes the control (commits and fires
    // OnParamChange when the value changed), Sair when the control loses focus (commits, then OnParamExit).
    void Digitar(const QString& texto);
    void Confirmar();
    void Sair();

    // Name–value list: the pairs, the value of a name, the name of a value.
    QList<QPair<QString, QString>> ListaNomeValor() const;
    QString ValorDoNome(const QString& nome) const;
    QString NomeDoValor(const QString& valor) const;
    // Check lists: the ticked values of the ";"-joined text; Marcar/VerificarOpcao by value.
    QStringList ValoresMarcados() const;
    bool VerificarOpcao(const QString& valor) const { return ValoresMarcados().contains(valor.trimmed()); }
    void Marcar(const QStringList& valores) { SetAsString(valores.join(u';')); }

private:
    TnkxPowerParam& m_dono;
    QString m_alias;
    QString m_valor;
    QString m_textoControle;
    bool m_habilitado = true;
};

// Text to number and date, shared by the items and whoever reads parameter text.
namespace nConversao {
bool paraInt64(const QString& texto, qint64* out);
bool paraDouble(const QString& texto, double* out);  // "1.234,56", "1234,56" and "1234.56"
bool paraData(const QString& texto, QDate* out);  // "dd/MM/yyyy", "dd/MM/yy", "MM/yyyy" (first day), ISO
QString erroInteiro(const QString& texto);
QString erroFloat(const QString& texto);
QString erroData(const QString& texto);
}  // namespace nConversao

class TnkxPowerParam : public QObject {
    Q_OBJECT
public:
    explicit TnkxPowerParam(QObject* parent = nullptr);
    ~TnkxPowerParam() override;

    QString caption;  // the screen's caption

    // Items. Add refuses a second item with the same alias (a programmer error).
    TnkxParamItem& Add(const QString& alias, const QString& caption = {}, TnkxParamKind kind = nkxptUser);
    TnkxParamItem* FindParam(const QString& alias) const;
    TnkxParamItem& ParamByName(const QString& alias) const;  // throws nException when missing
    bool Remove(const QString& alias);
    int Count() const { return int(m_itens.size()); }
    TnkxParamItem& Item(int i) const { return *m_itens.at(std::size_t(i)); }
    std::vector<TnkxParamItem*> ItensOrdenados() const;  // by posicao, then by order of creation
    void AplicarPadroes();  // every item to its default text
    // The session's company and establishment into the single-valued items that name them (hidden
    // ones too), typed and left as a screen would; the establishment only when `estab` > 0. Items
    // whose alias is in `exceto` (given on the command line) keep their value.
    void PreencherEmpresa(int empresa, int estab, const QStringList& exceto = {});

    // Enabled and required expressions are read by the expression engine; without an
    // evaluator an expression counts as true. The global one serves every set without its own.
    using Avaliador = std::function<bool(const QString& expressao, const TnkxPowerParam& params)>;
    void SetAvaliador(Avaliador a) { m_avaliador = std::move(a); }
    static void SetAvaliadorGlobal(Avaliador a);
    bool Avaliar(const QString& expressao) const;

    // Events; the process binds them to its nkxPowerParamParamChange/Exit hooks.
    std::function<void(TnkxPowerParam& sender, TnkxParamItem& item)> OnParamChange;
    std::function<void(TnkxPowerParam& sender, TnkxParamItem& item)> OnParamExit;

    // The dictionary of data sets and objects, keys without case. Non-owning: an entry whose object
    // is destroyed reads as null. "nkxPowerParam" always gives the set itself.
    void AddDataSet(const QString& chave, QObject* objeto);
    void RemoveDataSet(const QString& chave);
    QObject* DataSet(const QString& chave) const;
    QStringList ChavesDataSets() const;

    // Named actions, run by name ("actConfigurarCxGrid"); names without case.
    void AddAction(const QString& nome, std::function<void()> acao);
    bool TemAction(const QString& nome) const { return m_actions.contains(nome.toUpper()); }
    bool ExecutarAction(const QString& nome);  // false when there is no such action

private:
    friend class TnkxParamItem;
    void disparar(const std::function<void(TnkxPowerParam&, TnkxParamItem&)>& evento, TnkxParamItem& item);

    std::vector<std::unique_ptr<TnkxParamItem>> m_itens;
    QHash<QString, TnkxParamItem*> m_porAlias;  // upper-case alias
    QHash<QString, QPointer<QObject>> m_dataSets;
    QHash<QString, std::function<void()>> m_actions;
    Avaliador m_avaliador;
};
