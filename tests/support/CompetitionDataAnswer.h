#pragma once

#include <QByteArray>

// The size of a made-up competition-data answer of the online entry service.
struct TCompetitionDataAnswerSize
{
    int Entries = 100;
    int Classes = 10;
    int Clubs = 20;
    int Countries = 5;
    int CustomFields = 3; // up to 3: a text, a drop-down with fees and a check box with a fee
    int Stages = 2;
};

// A complete, valid answer of that size; the same every time. Entry k (from 1) has the service ID
// 100000 + k, every tenth has no chip and every other one has paid.
QByteArray MakeCompetitionDataAnswer(const TCompetitionDataAnswerSize& aSize);
