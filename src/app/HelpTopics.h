#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The help topics: the help window shows them one at a time and the manual
// "Guida.pdf" prints them all, from these same texts.
namespace HelpTopics {

enum class Topic {
    Panoramica, // the launcher
    Cataloghi, // the create- and open-catalog windows
    Archivio, // the catalog window
    Esportazione, // the export window
    Collezione, // the overview of the collection
};

// Every topic, in the order the manual prints them.
QList<Topic> all();

QString title(Topic topic);
QStringList paragraphs(Topic topic);

// The paragraphs joined by one empty line (CR LF CR LF), nothing before the
// first nor after the last.
QString body(Topic topic);

} // namespace HelpTopics
