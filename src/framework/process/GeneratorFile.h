#pragma once
// Record-based text files: one record definition, fields rendered by kind and width and joined by
// a separator, one line per record (Latin-1, CR LF). The records come from two events: OnNextRecord
// says whether there is another one, OnNeedData fills its fields. The file replaces the old one
// whole when it is finished; a run that fails leaves the old file as it was.
#include <QDate>
#include <QSaveFile>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TnFraProgresso;

struct TCampoRegistro {
    enum class Tipo { Texto, Numerico, Data, Moeda };
    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;
    int decimais = 0;
    QString formato;  // dates: "YYYYMMDD"
    QChar preenchimento = u'0';  // numbers are filled on the left
    QChar separadorDecimal = u',';
    QVariant valor;
};

class TRegistroArquivo {
public:
    TCampoRegistro& AddCampo(const QString& nome, TCampoRegistro::Tipo tipo, int tamanho, int decimais = 0);
    TCampoRegistro& Campo(const QString& nome);  // throws when absent
    std::vector<TCampoRegistro>& campos() { return m_campos; }
    void Limpar();  // every value null
    // The fields rendered and joined by `separador`.
    QString Linha(const QString& separador) const;

private:
    std::vector<TCampoRegistro> m_campos;
};

class TGeneratorFile {
public:
    virtual ~TGeneratorFile();

    QString Diretorio, NomeArquivo, SeparadorCampos = QStringLiteral(";");
    TRegistroArquivo Registro;
    TnFraProgresso* Progresso = nullptr;

    // Another record follows when true.
    std::function<bool()> OnNextRecord;
    // Fills Registro; false: no data for this record (nothing written for it).
    std::function<bool(TRegistroArquivo&)> OnNeedData;

    QString Caminho() const;
    void IniciarArquivo();  // throws when the file cannot be opened
    void ProcessarArquivo();  // the records of the events, until OnNextRecord says no
    void FinalizarArquivo();  // the file takes its name; throws when it cannot
    int Registros() const { return m_registros; }

private:
    std::unique_ptr<QSaveFile> m_arquivo;
    int m_registros = 0;
};
