#!/usr/bin/env python3
"""Writes the stand-in resources that the build embeds (resources/).

The product's own pictures, sounds and data tables are not part of this tree. This script writes
small files with the same resource names, formats and image sizes, so that every lookup by name
works and every reader can be exercised. Run it again after changing it; its output is committed.

    python3 scripts/make-stand-in-assets.py [--out resources]
"""

import argparse
import json
import math
import os
import random
import struct
import wave
import zlib

LANGS = ["en", "ru", "jp", "pt", "de", "es", "fr"]

# ---------------------------------------------------------------------------------------------
# Locale tables
# ---------------------------------------------------------------------------------------------

# Rows with a known wording, per language in the order of LANGS.
MAIN_ROWS = {
    "common_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "common_back": ["Back", "Назад", "戻る", "Voltar", "Zurück", "Atrás", "Retour"],
    "error_please_enter_digits": ["Please enter all 6 digits", "Введите все 6 цифр", "6桁すべてを入力してください",
                                  "Digite todos os 6 dígitos", "Bitte alle 6 Ziffern eingeben",
                                  "Introduce los 6 dígitos", "Veuillez saisir les 6 chiffres"],
    "inbox_title": ["Inbox", "Входящие", "受信箱", "Caixa de entrada", "Posteingang", "Bandeja de entrada",
                    "Boîte de réception"],
    "ai_panel_status_ready": ["Ready", "Готово", "準備完了", "Pronto", "Bereit", "Listo", "Prêt"],
    "ai_panel_state_error": ["Could not read current plugin state. Please try again.",
                             "Не удалось прочитать текущее состояние плагина. Попробуйте ещё раз.",
                             "現在のプラグインの状態を読み取れませんでした。もう一度お試しください。",
                             "Não foi possível ler o estado atual do plugin. Tente novamente.",
                             "Der aktuelle Plugin-Zustand konnte nicht gelesen werden. Bitte erneut versuchen.",
                             "No se pudo leer el estado actual del plugin. Inténtalo de nuevo.",
                             "Impossible de lire l'état actuel du plugin. Veuillez réessayer."],
    "migration_dialog_title": ["Migrations", "Миграции", "移行", "Migrações", "Migrationen", "Migraciones",
                               "Migrations"],
    "presetsettings_title": ["PRESET SETTINGS", "НАСТРОЙКИ ПРЕСЕТОВ", "プリセット設定", "CONFIGURAÇÕES DE PRESET",
                             "PRESET-EINSTELLUNGEN", "AJUSTES DE PRESET", "PARAMÈTRES DES PRESETS"],
    "controlpanel_global_threshold": ["GLOBAL THRESHOLD", "ОБЩИЙ ПОРОГ", "グローバルしきい値", "LIMIAR GLOBAL",
                                      "GLOBALE SCHWELLE", "UMBRAL GLOBAL", "SEUIL GLOBAL"],
    "error_verification_resent": ["Verification code resent to your email",
                                  "Код подтверждения повторно отправлен на вашу почту",
                                  "確認コードをメールに再送信しました",
                                  "Código de verificação reenviado para o seu e-mail",
                                  "Bestätigungscode erneut an Ihre E-Mail gesendet",
                                  "Código de verificación reenviado a tu correo",
                                  "Code de vérification renvoyé à votre e-mail"],
    "twofactor_err_locked": ["Too many incorrect codes. Two-factor sign-in for this account is paused for an hour. "
                             "If you need help, contact support@corvane.example.",
                             "Слишком много неверных кодов. Двухфакторный вход для этой учётной записи приостановлен "
                             "на час. Если нужна помощь, напишите на support@corvane.example.",
                             "誤ったコードが多すぎます。このアカウントの2段階認証によるサインインは1時間停止されています。"
                             "お困りの場合は support@corvane.example までご連絡ください。",
                             "Muitos códigos incorretos. O login em duas etapas desta conta foi pausado por uma hora. "
                             "Se precisar de ajuda, contate support@corvane.example.",
                             "Zu viele falsche Codes. Die Zwei-Faktor-Anmeldung für dieses Konto ist für eine Stunde "
                             "gesperrt. Hilfe erhalten Sie unter support@corvane.example.",
                             "Demasiados códigos incorrectos. El inicio de sesión en dos pasos de esta cuenta está en "
                             "pausa durante una hora. Si necesitas ayuda, escribe a support@corvane.example.",
                             "Trop de codes incorrects. La connexion en deux étapes de ce compte est suspendue pendant "
                             "une heure. Pour obtenir de l'aide, contactez support@corvane.example."],
    "login_err_delayed": ["Too many incorrect password attempts. Try again in {seconds} seconds. "
                          "For help with signing in, contact support@corvane.example.",
                          "Слишком много неверных попыток ввода пароля. Повторите через {seconds} с. "
                          "Помощь со входом: support@corvane.example.",
                          "パスワードの誤入力が多すぎます。{seconds} 秒後にもう一度お試しください。"
                          "サインインでお困りの場合は support@corvane.example までご連絡ください。",
                          "Muitas tentativas de senha incorretas. Tente novamente em {seconds} segundos. "
                          "Para ajuda com o login, contate support@corvane.example.",
                          "Zu viele falsche Passworteingaben. Versuchen Sie es in {seconds} Sekunden erneut. "
                          "Hilfe bei der Anmeldung erhalten Sie unter support@corvane.example.",
                          "Demasiados intentos de contraseña incorrectos. Vuelve a intentarlo en {seconds} segundos. "
                          "Si necesitas ayuda para iniciar sesión, escribe a support@corvane.example.",
                          "Trop de tentatives de mot de passe incorrectes. Réessayez dans {seconds} secondes. "
                          "Pour obtenir de l'aide à la connexion, contactez support@corvane.example."],
    "twofactor_err_burned": ["Too many incorrect codes for this sign-in. Please sign in again to receive a new code.",
                             "Слишком много неверных кодов для этого входа. Войдите снова, чтобы получить новый код.",
                             "このサインインで誤ったコードが多すぎます。新しいコードを受け取るには、もう一度サインインしてください。",
                             "Muitos códigos incorretos para este login. Entre novamente para receber um novo código.",
                             "Zu viele falsche Codes für diese Anmeldung. Bitte melden Sie sich erneut an, um einen "
                             "neuen Code zu erhalten.",
                             "Demasiados códigos incorrectos para este inicio de sesión. Vuelve a iniciar sesión para "
                             "recibir un código nuevo.",
                             "Trop de codes incorrects pour cette connexion. Reconnectez-vous pour recevoir un "
                             "nouveau code."],
    "twofactor_err_expired": ["This sign-in has expired. Please sign in again.",
                              "Срок действия этого входа истёк. Войдите снова.",
                              "このサインインは有効期限が切れました。もう一度サインインしてください。",
                              "Este login expirou. Entre novamente.",
                              "Diese Anmeldung ist abgelaufen. Bitte melden Sie sich erneut an.",
                              "Este inicio de sesión ha caducado. Vuelve a iniciar sesión.",
                              "Cette connexion a expiré. Veuillez vous reconnecter."],
    "onboarding_guide_offline_play_nudge": ["You are offline. Press play to keep listening.",
                                            "Нет сети. Нажмите «Play», чтобы продолжить прослушивание.",
                                            "オフラインです。再生を押して聴き続けてください。",
                                            "Você está offline. Toque em reproduzir para continuar ouvindo.",
                                            None,
                                            "Estás sin conexión. Pulsa reproducir para seguir escuchando.",
                                            "Vous êtes hors ligne. Appuyez sur lecture pour continuer l'écoute."],
    "onboarding_guide_offline_sync_prompt": ["Sync resumes when you are back online.",
                                             "Синхронизация продолжится, когда появится сеть.",
                                             "オンラインに戻ると同期が再開されます。",
                                             "A sincronização continua quando você voltar a ficar online.",
                                             None,
                                             "La sincronización se reanuda cuando vuelvas a estar en línea.",
                                             "La synchronisation reprend dès que vous êtes de nouveau en ligne."],
    "presetdialog_ok_button": ["OK"] * 7,
    "mobilelibrary_delete_btn_delete": ["Delete", "Удалить", "削除", "Excluir", "Löschen", "Eliminar", "Supprimer"],
    "mobilelibrary_delete_btn_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar",
                                        "Annuler"],
    "standalone_options": ["Options", "Параметры", "オプション", "Opções", "Optionen", "Opciones", "Options"],
    "standalone_menu_audio_settings": ["Audio/MIDI Settings...", "Настройки аудио/MIDI...", "オーディオ/MIDI設定...",
                                       "Configurações de áudio/MIDI...", "Audio-/MIDI-Einstellungen...",
                                       "Ajustes de audio/MIDI...", "Réglages audio/MIDI..."],
    "standalone_menu_save_state": ["Save current state...", "Сохранить текущее состояние...", "現在の状態を保存...",
                                   "Salvar estado atual...", "Aktuellen Zustand speichern...",
                                   "Guardar el estado actual...", "Enregistrer l'état actuel..."],
    "standalone_menu_load_state": ["Load a saved state...", "Загрузить сохранённое состояние...",
                                   "保存した状態を読み込む...", "Carregar um estado salvo...",
                                   "Gespeicherten Zustand laden...", "Cargar un estado guardado...",
                                   "Charger un état enregistré..."],
    "standalone_menu_reset": ["Reset to default state", "Сбросить к состоянию по умолчанию", "初期状態に戻す",
                              "Redefinir para o estado padrão", "Auf Standardzustand zurücksetzen",
                              "Restablecer el estado predeterminado", "Rétablir l'état par défaut"],
    "standalone_settings_title": ["Audio/MIDI Settings", "Настройки аудио/MIDI", "オーディオ/MIDI設定",
                                  "Configurações de áudio/MIDI", "Audio-/MIDI-Einstellungen", "Ajustes de audio/MIDI",
                                  "Réglages audio/MIDI"],
    "standalone_feedback_loop": ["Feedback Loop:", "Петля обратной связи:", "フィードバックループ:",
                                 "Loop de realimentação:", "Rückkopplung:", "Bucle de realimentación:",
                                 "Boucle de rétroaction :"],
    "standalone_mute_input": ["Mute audio input", "Отключить аудиовход", "オーディオ入力をミュート",
                              "Silenciar entrada de áudio", "Audioeingang stummschalten",
                              "Silenciar la entrada de audio", "Couper l'entrée audio"],
    "standalone_save_state_title": ["Save current state", "Сохранить текущее состояние", "現在の状態を保存",
                                    "Salvar estado atual", "Aktuellen Zustand speichern", "Guardar el estado actual",
                                    "Enregistrer l'état actuel"],
    "standalone_load_state_title": ["Load a saved state", "Загрузить сохранённое состояние", "保存した状態を読み込む",
                                    "Carregar um estado salvo", "Gespeicherten Zustand laden",
                                    "Cargar un estado guardado", "Charger un état enregistré"],
    "standalone_save_error_title": ["Error whilst saving", "Ошибка при сохранении", "保存中にエラーが発生しました",
                                    "Erro ao salvar", "Fehler beim Speichern", "Error al guardar",
                                    "Erreur lors de l'enregistrement"],
    "standalone_save_error_text": ["Couldn't write to the specified file!", "Не удалось записать в указанный файл!",
                                   "指定されたファイルに書き込めませんでした！",
                                   "Não foi possível gravar no arquivo indicado!",
                                   "Die angegebene Datei konnte nicht geschrieben werden!",
                                   "¡No se pudo escribir en el archivo indicado!",
                                   "Impossible d'écrire dans le fichier indiqué !"],
    "standalone_load_error_title": ["Error whilst loading", "Ошибка при загрузке", "読み込み中にエラーが発生しました",
                                    "Erro ao carregar", "Fehler beim Laden", "Error al cargar",
                                    "Erreur lors du chargement"],
    "standalone_load_error_text": ["Couldn't read from the specified file!", "Не удалось прочитать указанный файл!",
                                   "指定されたファイルを読み込めませんでした！",
                                   "Não foi possível ler o arquivo indicado!",
                                   "Die angegebene Datei konnte nicht gelesen werden!",
                                   "¡No se pudo leer el archivo indicado!",
                                   "Impossible de lire le fichier indiqué !"],
    "audioplaylist_unknown_artist": ["Unknown Artist", "Неизвестный исполнитель", "不明なアーティスト",
                                     "Artista desconhecido", "Unbekannter Künstler", "Artista desconocido",
                                     "Artiste inconnu"],
    "demo_error_test_active": ["Cannot start demo while a hearing test is in progress.",
                               "Нельзя запустить демонстрацию во время теста слуха.",
                               "聴力テスト中はデモを開始できません。",
                               "Não é possível iniciar a demonstração durante um teste auditivo.",
                               "Die Demo kann während eines Hörtests nicht gestartet werden.",
                               "No se puede iniciar la demostración mientras hay una prueba auditiva en curso.",
                               "Impossible de lancer la démo pendant un test auditif."],
    "demo_consent_title": ["Before You Begin", "Перед началом", "始める前に", "Antes de começar", "Bevor Sie beginnen",
                           "Antes de empezar", "Avant de commencer"],
    "demo_consent_message": [
        "This walkthrough will temporarily change your audio settings. Your current settings are automatically "
        "saved and can be restored when the walkthrough ends.\n\nIf you want to permanently keep your current "
        "settings, save them as a preset first.",
        "Этот обзор временно изменит ваши настройки звука. Текущие настройки сохраняются автоматически, и их можно "
        "восстановить после окончания обзора.\n\nЕсли вы хотите сохранить текущие настройки навсегда, сначала "
        "сохраните их как пресет.",
        "このウォークスルーでは、オーディオ設定を一時的に変更します。現在の設定は自動的に保存され、"
        "ウォークスルーの終了時に元に戻せます。\n\n現在の設定をずっと残したい場合は、先にプリセットとして保存してください。",
        "Este tutorial vai alterar temporariamente suas configurações de áudio. As configurações atuais são salvas "
        "automaticamente e podem ser restauradas ao final.\n\nSe quiser manter suas configurações atuais de forma "
        "permanente, salve-as primeiro como preset.",
        "Diese Tour ändert vorübergehend Ihre Audioeinstellungen. Ihre aktuellen Einstellungen werden automatisch "
        "gespeichert und können am Ende wiederhergestellt werden.\n\nWenn Sie Ihre aktuellen Einstellungen dauerhaft "
        "behalten möchten, speichern Sie sie zuerst als Preset.",
        "Este recorrido cambiará temporalmente tus ajustes de audio. Tus ajustes actuales se guardan automáticamente "
        "y podrás restaurarlos al terminar.\n\nSi quieres conservar tus ajustes actuales de forma permanente, "
        "guárdalos antes como preset.",
        "Cette visite va modifier temporairement vos réglages audio. Vos réglages actuels sont enregistrés "
        "automatiquement et pourront être restaurés à la fin.\n\nPour conserver définitivement vos réglages "
        "actuels, enregistrez-les d'abord comme preset."],
    "demo_consent_start": ["Start Walkthrough", "Начать обзор", "ウォークスルーを開始", "Iniciar tutorial", "Tour starten",
                           "Iniciar recorrido", "Commencer la visite"],
    "demo_consent_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "demo_postdemo_title": ["Walkthrough Complete", "Обзор завершён", "ウォークスルー完了", "Tutorial concluído",
                            "Tour abgeschlossen", "Recorrido completado", "Visite terminée"],
    "demo_postdemo_message": [
        "Would you like to restore your previous settings, or keep the current demo settings?",
        "Восстановить прежние настройки или оставить текущие настройки демонстрации?",
        "以前の設定に戻しますか？それとも現在のデモ設定をそのまま使いますか？",
        "Deseja restaurar suas configurações anteriores ou manter as configurações atuais da demonstração?",
        "Möchten Sie Ihre vorherigen Einstellungen wiederherstellen oder die aktuellen Demo-Einstellungen behalten?",
        "¿Quieres restaurar tus ajustes anteriores o conservar los ajustes actuales de la demostración?",
        "Voulez-vous restaurer vos réglages précédents ou conserver les réglages actuels de la démo ?"],
    "demo_postdemo_restore": ["Restore Previous", "Восстановить прежние", "以前の設定に戻す", "Restaurar anteriores",
                              "Vorherige wiederherstellen", "Restaurar anteriores", "Restaurer les précédents"],
    "demo_postdemo_keep": ["Keep Settings", "Оставить настройки", "設定を保持", "Manter configurações",
                           "Einstellungen behalten", "Conservar ajustes", "Conserver les réglages"],
    "demo_overlay_next": ["Next", "Далее", "次へ", "Próximo", "Weiter", "Siguiente", "Suivant"],
    "demo_overlay_skip": ["Skip", "Пропустить", "スキップ", "Pular", "Überspringen", "Omitir", "Passer"],
    "demo_overlay_stop": ["Stop", "Стоп", "停止", "Parar", "Stopp", "Detener", "Arrêter"],
    # The built-in walkthroughs of the playlist (titles and descriptions) and the top-level editor.
    "demo_playlist_quick_title": ["Quick Walkthrough", "Быстрый обзор", "クイックウォークスルー", "Tour rápido",
                                  "Schnellrundgang", "Recorrido rápido", "Visite rapide"],
    "demo_playlist_quick_desc": [
        "The main controls of the advanced editor in a few minutes.",
        "Основные элементы расширенного редактора за несколько минут.",
        "数分で詳細エディターの主な操作を紹介します。",
        "Os principais controles do editor avançado em poucos minutos.",
        "Die wichtigsten Regler des erweiterten Editors in wenigen Minuten.",
        "Los controles principales del editor avanzado en pocos minutos.",
        "Les principales commandes de l’éditeur avancé en quelques minutes."],
    "demo_playlist_simple_title": ["Simple View Complete Guide", "Полное руководство по простому виду",
                                   "シンプル表示の完全ガイド", "Guia completo da visualização simples",
                                   "Komplettanleitung zur einfachen Ansicht", "Guía completa de la vista simple",
                                   "Guide complet de la vue simple"],
    "demo_playlist_simple_walkthrough_title": ["Simple View Walkthrough", "Обзор простого вида",
                                               "シンプル表示のウォークスルー", "Tour da visualização simples",
                                               "Rundgang durch die einfache Ansicht", "Recorrido por la vista simple",
                                               "Visite de la vue simple"],
    "demo_playlist_simple_walkthrough_desc": [
        "Every part of the simple view, from the sound page to the library.",
        "Все части простого вида: от страницы звука до библиотеки.",
        "サウンドページからライブラリまで、シンプル表示のすべてを紹介します。",
        "Todas as partes da visualização simples, da página de som à biblioteca.",
        "Alle Teile der einfachen Ansicht, von der Klangseite bis zur Bibliothek.",
        "Todas las partes de la vista simple, de la página de sonido a la biblioteca.",
        "Toutes les parties de la vue simple, de la page son à la bibliothèque."],
    "demo_playlist_essentials_first_open_title": ["Welcome to Essentials", "Добро пожаловать в Essentials",
                                                  "Essentials へようこそ", "Bem-vindo ao Essentials",
                                                  "Willkommen bei Essentials", "Bienvenido a Essentials",
                                                  "Bienvenue dans Essentials"],
    "demo_playlist_essentials_first_open_desc": [
        "A first look at the Essentials panel.", "Первое знакомство с панелью Essentials.",
        "Essentials パネルを初めて見てみましょう。", "Uma primeira olhada no painel Essentials.",
        "Ein erster Blick auf das Essentials-Feld.", "Un primer vistazo al panel Essentials.",
        "Un premier aperçu du panneau Essentials."],
    "demo_playlist_essentials_title": ["Essentials Quick Start", "Быстрый старт Essentials",
                                       "Essentials クイックスタート", "Início rápido do Essentials",
                                       "Essentials-Schnellstart", "Inicio rápido de Essentials",
                                       "Démarrage rapide d’Essentials"],
    "demo_playlist_essentials_desc": [
        "Moods, drive and the hearing profile in the Essentials panel.",
        "Настроения, драйв и профиль слуха на панели Essentials.",
        "Essentials パネルのムード、ドライブ、聴覚プロファイル。",
        "Humores, drive e o perfil auditivo no painel Essentials.",
        "Stimmungen, Drive und Hörprofil im Essentials-Feld.",
        "Estados de ánimo, drive y el perfil auditivo en el panel Essentials.",
        "Ambiances, drive et profil auditif dans le panneau Essentials."],
    "demo_playlist_navigation_title": ["Navigation Tour Walkthrough", "Обзор навигации", "ナビゲーションツアー",
                                       "Tour de navegação", "Navigationsrundgang", "Recorrido de navegación",
                                       "Visite de la navigation"],
    "demo_playlist_navigation_desc": [
        "Every panel of the advanced editor and how to reach it.",
        "Все панели расширенного редактора и как до них добраться.",
        "詳細エディターのすべてのパネルとその開き方。",
        "Todos os painéis do editor avançado e como chegar a eles.",
        "Alle Felder des erweiterten Editors und wie man sie erreicht.",
        "Todos los paneles del editor avanzado y cómo llegar a ellos.",
        "Tous les panneaux de l’éditeur avancé et comment y accéder."],
    "demo_playlist_full_title": ["Full Tour", "Полный обзор", "フルツアー", "Tour completo", "Kompletter Rundgang",
                                 "Recorrido completo", "Visite complète"],
    "demo_playlist_full_desc": [
        "The whole program, panel by panel.", "Вся программа, панель за панелью.",
        "プログラム全体をパネルごとに紹介します。", "O programa inteiro, painel por painel.",
        "Das ganze Programm, Feld für Feld.", "Todo el programa, panel por panel.",
        "Tout le programme, panneau par panneau."],
    "demo_playlist_essentials_graduation_title": ["Want more control?", "Нужно больше контроля?",
                                                  "もっと細かく調整したいですか？", "Quer mais controle?",
                                                  "Mehr Kontrolle gewünscht?", "¿Quieres más control?",
                                                  "Envie de plus de contrôle ?"],
    "demo_playlist_essentials_graduation_desc": [
        "Where the advanced controls are once Essentials feels familiar.",
        "Где найти расширенные настройки, когда Essentials уже освоен.",
        "Essentials に慣れたら、詳細な操作はここにあります。",
        "Onde ficam os controles avançados quando o Essentials já for familiar.",
        "Wo die erweiterten Regler sind, wenn Essentials vertraut ist.",
        "Dónde están los controles avanzados cuando Essentials ya te resulte familiar.",
        "Où trouver les commandes avancées une fois Essentials maîtrisé."],
    "ai_tutorial_delete_confirm_title": ["Delete tutorial?", "Удалить урок?", "チュートリアルを削除しますか？",
                                         "Excluir tutorial?", "Tutorial löschen?", "¿Eliminar tutorial?",
                                         "Supprimer le tutoriel ?"],
    "ai_tutorial_delete_confirm_message": [
        "This tutorial will be removed from your account.", "Этот урок будет удалён из вашей учётной записи.",
        "このチュートリアルはアカウントから削除されます。", "Este tutorial será removido da sua conta.",
        "Dieses Tutorial wird aus Ihrem Konto entfernt.", "Este tutorial se eliminará de tu cuenta.",
        "Ce tutoriel sera supprimé de votre compte."],
    "ai_tutorial_delete_confirm_delete": ["Delete", "Удалить", "削除", "Excluir", "Löschen", "Eliminar", "Supprimer"],
    "ai_tutorial_delete_confirm_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar",
                                          "Annuler"],
    "demo_error_title": ["This walkthrough cannot run", "Этот обзор нельзя запустить",
                         "このウォークスルーは実行できません", "Este tutorial não pode ser executado",
                         "Dieser Rundgang kann nicht laufen", "Este recorrido no se puede ejecutar",
                         "Cette visite ne peut pas être lancée"],
    "demo_error_ok": ["OK", "OK", "OK", "OK", "OK", "Aceptar", "OK"],
    "onboarding_start_title": ["Welcome to Tessaly", "Добро пожаловать в Tessaly", "Tessaly へようこそ",
                               "Bem-vindo ao Tessaly", "Willkommen bei Tessaly", "Bienvenido a Tessaly",
                               "Bienvenue dans Tessaly"],
    "onboarding_start_body": [
        "Measure your hearing over your own headphones, then listen through your profile.",
        "Измерьте слух в своих наушниках, затем слушайте через свой профиль.",
        "お使いのヘッドホンで聴力を測定し、そのプロファイルで聴きましょう。",
        "Meça sua audição com seus próprios fones e depois ouça pelo seu perfil.",
        "Messen Sie Ihr Gehör über Ihre eigenen Kopfhörer und hören Sie dann über Ihr Profil.",
        "Mide tu audición con tus propios auriculares y escucha después a través de tu perfil.",
        "Mesurez votre audition avec votre propre casque, puis écoutez à travers votre profil."],
    "onboarding_start_hearing_test": ["HEARING TEST", "ПРОВЕРКА СЛУХА", "聴力テスト", "TESTE AUDITIVO", "HÖRTEST",
                                      "PRUEBA AUDITIVA", "TEST AUDITIF"],
    "onboarding_start_blackout": ["SCREEN OFF", "ВЫКЛЮЧИТЬ ЭКРАН", "画面オフ", "DESLIGAR TELA", "BILDSCHIRM AUS",
                                  "APAGAR PANTALLA", "ÉCRAN ÉTEINT"],
    # Narration card, walkthrough playlist and playback-speed popup.
    "demo_tab_walkthroughs": ["Walkthroughs", "Обзоры", "ウォークスルー", "Tutoriais guiados", "Rundgänge", "Recorridos",
                              "Visites guidées"],
    "demo_tab_custom_tutorials": ["Custom Tutorials", "Свои уроки", "カスタムチュートリアル", "Tutoriais personalizados",
                                  "Eigene Tutorials", "Tutoriales personalizados", "Tutoriels personnalisés"],
    "demo_duration_seconds_format": ["~{seconds} sec", "~{seconds} с", "約{seconds}秒", "~{seconds} s", "~{seconds} s",
                                     "~{seconds} s", "~{seconds} s"],
    "demo_duration_minutes_format": ["~{minutes} min", "~{minutes} мин", "約{minutes}分", "~{minutes} min",
                                     "~{minutes} Min.", "~{minutes} min", "~{minutes} min"],
    "demo_duration_minutes_seconds_format": ["~{minutes} min {seconds} sec", "~{minutes} мин {seconds} с",
                                             "約{minutes}分{seconds}秒", "~{minutes} min {seconds} s",
                                             "~{minutes} Min. {seconds} s", "~{minutes} min {seconds} s",
                                             "~{minutes} min {seconds} s"],
    "demo_playlist_steps_format": ["{steps} steps", "шагов: {steps}", "{steps} ステップ", "{steps} etapas",
                                   "{steps} Schritte", "{steps} pasos", "{steps} étapes"],
    "demo_playlist_set_aside_about": ["Set aside about {duration}.", "Понадобится около {duration}.",
                                      "所要時間は約{duration}です。", "Reserve cerca de {duration}.",
                                      "Planen Sie etwa {duration} ein.", "Reserva unos {duration}.",
                                      "Prévoyez environ {duration}."],
    "demo_playlist_series_title": ["PLAYLIST", "ПЛЕЙЛИСТ", "プレイリスト", "PLAYLIST", "PLAYLIST", "LISTA",
                                   "PLAYLIST"],
    "demo_playlist_about_title": ["ABOUT THIS WALKTHROUGH", "ОБ ЭТОМ ОБЗОРЕ", "このウォークスルーについて",
                                  "SOBRE ESTE TUTORIAL", "ÜBER DIESEN RUNDGANG", "SOBRE ESTE RECORRIDO",
                                  "À PROPOS DE CETTE VISITE"],
    "demo_playlist_intro_title": ["Choose a walkthrough", "Выберите обзор", "ウォークスルーを選択",
                                  "Escolha um tutorial", "Wählen Sie einen Rundgang", "Elige un recorrido",
                                  "Choisissez une visite"],
    "demo_playlist_intro_body": [
        "Select a walkthrough on the left to preview its topics. Available tours can be played immediately from this "
        "playlist.",
        "Выберите обзор слева, чтобы увидеть его темы. Доступные обзоры можно сразу запустить из этого списка.",
        "左のウォークスルーを選ぶと内容を確認できます。利用できるツアーはこのプレイリストからすぐに再生できます。",
        "Selecione um tutorial à esquerda para ver seus tópicos. Os tutoriais disponíveis podem ser reproduzidos "
        "imediatamente nesta lista.",
        "Wählen Sie links einen Rundgang, um seine Themen zu sehen. Verfügbare Rundgänge lassen sich direkt aus dieser "
        "Liste abspielen.",
        "Selecciona un recorrido a la izquierda para ver sus temas. Los recorridos disponibles se pueden reproducir "
        "directamente desde esta lista.",
        "Sélectionnez une visite à gauche pour en voir les thèmes. Les visites disponibles se lancent directement depuis "
        "cette liste."],
    "demo_tutorials_empty_state": [
        "Ask the AI assistant to generate a personalized tutorial for you.",
        "Попросите ИИ-помощника создать для вас персональный урок.",
        "AIアシスタントに、あなた専用のチュートリアルを作成してもらいましょう。",
        "Peça ao assistente de IA para gerar um tutorial personalizado para você.",
        "Bitten Sie den KI-Assistenten, ein persönliches Tutorial für Sie zu erstellen.",
        "Pide al asistente de IA que genere un tutorial personalizado para ti.",
        "Demandez à l'assistant IA de générer un tutoriel personnalisé pour vous."],
    "demo_playback_timing_title": ["Playback Timing", "Темп воспроизведения", "再生タイミング",
                                   "Tempo de reprodução", "Wiedergabetempo", "Ritmo de reproducción",
                                   "Rythme de lecture"],
    "demo_playback_timing_body": [
        "Extends tutorial step timing for this run only.",
        "Меняет длительность шагов урока только для этого запуска.",
        "今回の再生に限り、チュートリアルの各ステップの時間を変更します。",
        "Altera o tempo das etapas do tutorial apenas nesta execução.",
        "Ändert die Dauer der Tutorial-Schritte nur für diesen Durchlauf.",
        "Cambia la duración de los pasos del tutorial solo en esta ejecución.",
        "Modifie la durée des étapes du tutoriel pour cette lecture uniquement."],
    "demo_playback_timing_label": ["TIMING", "ТЕМП", "タイミング", "TEMPO", "TEMPO", "RITMO", "RYTHME"],
    "tooltip_verticaltabbar_learn": ["Guided walkthroughs and tutorials", None, None, None, None, None, None],
    "controlpanel_bypass": [None, None, "バイパス", None, None, None, None],
    "shared_label_bypass": [None, None, "バイパス", None, None, None, None],
    "demo_toggle_original": ["Original", "Оригинал", "オリジナル", "Original", "Original", "Original", "Original"],
    "demo_toggle_personal": ["Personal", "Личный", "パーソナル", "Pessoal", "Persönlich", "Personal", "Personnel"],
    "demo_player_output_label": ["OUTPUT", "ВЫХОД", "出力", "SAÍDA", "AUSGANG", "SALIDA", "SORTIE"],
    # Demonstration audio player card and frequency-response card.
    "demo_player_output_tooltip": ["Output level of the demo player", "Уровень выхода демо-плеера",
                                   "デモプレーヤーの出力レベル", "Nível de saída do player de demonstração",
                                   "Ausgangspegel des Demo-Players", "Nivel de salida del reproductor de demostración",
                                   "Niveau de sortie du lecteur de démonstration"],
    "demo_player_drop_here": ["Drop an audio file here", "Перетащите сюда аудиофайл", "ここにオーディオファイルをドロップ",
                              "Solte um arquivo de áudio aqui", "Audiodatei hier ablegen",
                              "Suelta un archivo de audio aquí", "Déposez un fichier audio ici"],
    "demo_player_use_demo": ["or use the demo track", "или используйте демо-трек", "またはデモトラックを使用",
                             "ou use a faixa de demonstração", "oder den Demo-Track verwenden",
                             "o usa la pista de demostración", "ou utilisez le morceau de démonstration"],
    "demo_player_loaded_file": ["Your audio file", "Ваш аудиофайл", "あなたのオーディオファイル", "Seu arquivo de áudio",
                                "Ihre Audiodatei", "Tu archivo de audio", "Votre fichier audio"],
    "demo_player_demo_track_title": ["Escape", "Escape", "Escape", "Escape", "Escape", "Escape", "Escape"],
    "demo_player_demo_track_artist": ["Corvane", "Corvane", "Corvane", "Corvane", "Corvane", "Corvane", "Corvane"],
    "demo_player_failed_load": ["Could not load the demo track", "Не удалось загрузить демо-трек",
                                "デモトラックを読み込めませんでした", "Não foi possível carregar a faixa de demonstração",
                                "Demo-Track konnte nicht geladen werden", "No se pudo cargar la pista de demostración",
                                "Impossible de charger le morceau de démonstration"],
    "demo_player_try_manually": ["Load a file of your own", "Загрузите свой файл", "ご自身のファイルを読み込んでください",
                                 "Carregue um arquivo seu", "Laden Sie eine eigene Datei",
                                 "Carga un archivo propio", "Chargez votre propre fichier"],
    "demo_player_select_file": ["Select an audio file", "Выберите аудиофайл", "オーディオファイルを選択",
                                "Selecione um arquivo de áudio", "Audiodatei auswählen",
                                "Selecciona un archivo de audio", "Sélectionnez un fichier audio"],
    "demo_player_load_button": ["Load", "Открыть", "読込", "Abrir", "Laden", "Cargar", "Charger"],
    "demo_player_no_audio": ["No audio file loaded", "Аудиофайл не загружен", "オーディオファイルが読み込まれていません",
                             "Nenhum arquivo de áudio carregado", "Keine Audiodatei geladen",
                             "No hay archivo de audio cargado", "Aucun fichier audio chargé"],
    "demo_player_drag_audio": ["Drag and drop audio file here", "Перетащите аудиофайл сюда",
                               "ここにオーディオファイルをドラッグ＆ドロップ", "Arraste e solte um arquivo de áudio aqui",
                               "Audiodatei hierher ziehen", "Arrastra y suelta un archivo de audio aquí",
                               "Glissez-déposez un fichier audio ici"],
    "demo_ready": ["Ready", "Готово", "準備完了", "Pronto", "Bereit", "Listo", "Prêt"],
    # Widget kit: the mobile stepper, the settings page's reset pill and the history tab row.
    "mobile_stepper_on": ["ON", "ВКЛ", "オン", "LIG", "EIN", "SÍ", "OUI"],
    "mobile_stepper_off": ["OFF", "ВЫКЛ", "オフ", "DESL", "AUS", "NO", "NON"],
    "mobile_stepper_modern": ["MODERN", "МОДЕРН", "モダン", "MODERNO", "MODERN", "MODERNO", "MODERNE"],
    "mobile_stepper_classical": ["CLASSICAL", "КЛАССИКА", "クラシック", "CLÁSSICO", "KLASSISCH", "CLÁSICO",
                                 "CLASSIQUE"],
    "mobile_stepper_list_curated": ["curated", "избранные", "厳選", "selecionados", "kuratiert", "seleccionados",
                                    "sélection"],
    "mobile_stepper_list_all": ["all", "все", "すべて", "todos", "alle", "todos", "tous"],
    "topbarpanel_reset": ["RESET", "СБРОС", "リセット", "REDEFINIR", "ZURÜCKSETZEN", "RESTABLECER", "RÉINITIALISER"],
    "audiohistory_title": ["HISTORY", "ИСТОРИЯ", "履歴", "HISTÓRICO", "VERLAUF", "HISTORIAL", "HISTORIQUE"],
    "audiohistory_up_next": ["UP NEXT", "ДАЛЕЕ", "次に再生", "A SEGUIR", "ALS NÄCHSTES", "A CONTINUACIÓN",
                             "À SUIVRE"],
    "audiolibrary_tab_playlists": ["PLAYLISTS", "ПЛЕЙЛИСТЫ", "プレイリスト", "PLAYLISTS", "PLAYLISTS", "LISTAS",
                                   "PLAYLISTS"],
    "audiolibrary_tab_folders": ["FOLDERS", "ПАПКИ", "フォルダ", "PASTAS", "ORDNER", "CARPETAS", "DOSSIERS"],
    "audiolibrary_tab_songs": ["SONGS", "ТРЕКИ", "曲", "MÚSICAS", "TITEL", "CANCIONES", "TITRES"],
    # The adaptive-gain timeline strip.
    "adaptstrip_target": ["TARGET", "ЦЕЛЬ", "目標", "ALVO", "ZIEL", "OBJETIVO", "CIBLE"],
    "adaptstrip_bend": ["BEND", "ИЗГИБ", "ベンド", "CURVA", "KRÜMMUNG", "CURVA", "COURBURE"],
    "adaptstrip_evals": ["EVALS", "ОЦЕНКИ", "評価回数", "AVALIAÇÕES", "AUSWERTUNGEN", "EVALUACIONES", "ÉVALUATIONS"],
    "adaptstrip_max_drive": ["MAX DRIVE", "МАКС. DRIVE", "最大ドライブ", "DRIVE MÁX.", "MAX. DRIVE", "DRIVE MÁX.",
                             "DRIVE MAX"],
    "adaptstrip_gr_db": ["GR dB", "GR дБ", "GR dB", "GR dB", "GR dB", "GR dB", "GR dB"],
    "adaptstrip_peak": ["PEAK", "ПИК", "ピーク", "PICO", "SPITZE", "PICO", "CRÊTE"],
    "adaptstrip_ramp": ["RAMP", "СКОРОСТЬ", "ランプ", "RAMPA", "RAMPE", "RAMPA", "RAMPE"],
    "adaptstrip_interval": ["INTERVAL", "ИНТЕРВАЛ", "間隔", "INTERVALO", "INTERVALL", "INTERVALO", "INTERVALLE"],
    "adaptstrip_velocity_floor": ["VEL. FLOOR", "МИН. СКОРОСТЬ", "速度下限", "VEL. MÍN.", "MIN. TEMPO", "VEL. MÍN.",
                                  "VIT. MIN."],
    "adaptstrip_weight_a1_mom": ["A1 MOM", "A1 МГН", "A1 瞬時", "A1 MOM", "A1 MOM", "A1 MOM", "A1 MOM"],
    "adaptstrip_weight_b_rms": ["B RMS", "B RMS", "B RMS", "B RMS", "B RMS", "B RMS", "B RMS"],
    "adaptstrip_weight_b_mom": ["B MOM", "B МГН", "B 瞬時", "B MOM", "B MOM", "B MOM", "B MOM"],
    "adaptstrip_weight_c_rms": ["C RMS", "C RMS", "C RMS", "C RMS", "C RMS", "C RMS", "C RMS"],
    "adaptstrip_weight_c_mom": ["C MOM", "C МГН", "C 瞬時", "C MOM", "C MOM", "C MOM", "C MOM"],
    "adaptstrip_baseline": ["BASELINE", "БАЗА", "基準", "BASE", "BASIS", "BASE", "BASE"],
    "adaptstrip_shadow": ["SHADOW", "ТЕНЬ", "シャドウ", "SOMBRA", "SCHATTEN", "SOMBRA", "OMBRE"],
    "adaptstrip_shadow_fast": ["FAST", "БЫСТРО", "高速", "RÁPIDO", "SCHNELL", "RÁPIDO", "RAPIDE"],
    "adaptstrip_shadow_slow": ["SLOW", "МЕДЛЕННО", "低速", "LENTO", "LANGSAM", "LENTO", "LENT"],
    "adaptstrip_leveling": ["Input leveling", "Выравнивание входа", "入力レベリング", "Nivelamento de entrada",
                            "Eingangsausgleich", "Nivelación de entrada", "Nivellement d'entrée"],
    "adaptstrip_clamp": ["Peak gate clamp", "Ограничение пикового затвора", "ピークゲート制限",
                         "Limite do gate de pico", "Spitzen-Gate-Begrenzung", "Límite de puerta de picos",
                         "Limitation de la porte de crête"],
    "adaptstrip_reset": ["Reset adaptive gain", "Сбросить адаптивное усиление", "アダプティブゲインをリセット",
                         "Redefinir ganho adaptativo", "Adaptive Verstärkung zurücksetzen",
                         "Restablecer ganancia adaptativa", "Réinitialiser le gain adaptatif"],
    "adaptstrip_advanced": ["Advanced settings", "Расширенные настройки", "詳細設定", "Configurações avançadas",
                            "Erweiterte Einstellungen", "Ajustes avanzados", "Réglages avancés"],
    "adaptstrip_collapse": ["Collapse", "Свернуть", "折りたたむ", "Recolher", "Einklappen", "Contraer", "Réduire"],
    "adaptstrip_evidence": ["Engagement events", "События срабатывания", "作動イベント", "Eventos de ativação",
                            "Eingriffsereignisse", "Eventos de activación", "Événements d'engagement"],
}

# The assistant's chat panel, its agent and model pickers and the notification dialog.
ASSISTANT_ROWS = {
    "ai_panel_title": ["AI ASSISTANT", "ИИ-АССИСТЕНТ", "AIアシスタント", "ASSISTENTE DE IA", "KI-ASSISTENT",
                       "ASISTENTE DE IA", "ASSISTANT IA"],
    "ai_panel_help_placeholder": ["Ask a question...", "Задайте вопрос...", "質問を入力...", "Faça uma pergunta...",
                                  "Stellen Sie eine Frage...", "Haz una pregunta...", "Posez une question..."],
    "ai_panel_model_label": ["Model", "Модель", "モデル", "Modelo", "Modell", "Modelo", "Modèle"],
    "ai_panel_agent_label": ["ONYR AI", "ONYR AI", "ONYR AI", "ONYR AI", "ONYR AI", "ONYR AI", "ONYR AI"],
    "aichat_legal_notice": ["AI may produce inaccurate information. See ",
                            "ИИ может давать неточную информацию. См. ",
                            "AIは不正確な情報を生成する場合があります。詳しくは ",
                            "A IA pode produzir informações imprecisas. Veja ",
                            "KI kann ungenaue Informationen liefern. Siehe ",
                            "La IA puede producir información inexacta. Consulta ",
                            "L'IA peut produire des informations inexactes. Voir "],
    "aichat_privacy_link": ["Privacy Policy", "Политика конфиденциальности", "プライバシーポリシー",
                            "Política de Privacidade", "Datenschutzerklärung", "Política de privacidad",
                            "Politique de confidentialité"],
    "aichat_report_link": ["Report AI Issue", "Сообщить о проблеме ИИ", "AIの問題を報告", "Reportar problema da IA",
                           "KI-Problem melden", "Informar de un problema de la IA", "Signaler un problème d'IA"],
    "aichat_report_success_title": ["Report Submitted", "Отчёт отправлен", "報告を送信しました", "Relatório enviado",
                                    "Meldung gesendet", "Informe enviado", "Signalement envoyé"],
    "aichat_report_success_message": ["Thank you. We will review this AI response.",
                                      "Спасибо. Мы проверим этот ответ ИИ.",
                                      "ありがとうございます。このAIの回答を確認します。",
                                      "Obrigado. Vamos analisar esta resposta da IA.",
                                      "Danke. Wir prüfen diese KI-Antwort.",
                                      "Gracias. Revisaremos esta respuesta de la IA.",
                                      "Merci. Nous examinerons cette réponse de l'IA."],
    "aichat_report_error_title": ["Report Failed", "Не удалось отправить отчёт", "報告に失敗しました",
                                  "Falha no relatório", "Meldung fehlgeschlagen", "Error al enviar el informe",
                                  "Échec du signalement"],
    "aichat_report_error_message": ["Unable to submit report. Please try again later.",
                                    "Не удалось отправить отчёт. Попробуйте позже.",
                                    "報告を送信できませんでした。後でもう一度お試しください。",
                                    "Não foi possível enviar o relatório. Tente novamente mais tarde.",
                                    "Die Meldung konnte nicht gesendet werden. Bitte später erneut versuchen.",
                                    "No se pudo enviar el informe. Inténtalo de nuevo más tarde.",
                                    "Impossible d'envoyer le signalement. Veuillez réessayer plus tard."],
    "aichat_copy": ["Copy", "Копировать", "コピー", "Copiar", "Kopieren", "Copiar", "Copier"],
    "ai_agent_full_reshape": ["Full Reshape"] * 7,
    "ai_agent_fine_tune": ["Fine Tune"] * 7,
    "ai_agent_deep_2pass": ["Deep 2-Pass"] * 7,
    "ai_agent_deep_2pass_legacy": ["Deep 2-Pass (Legacy)"] * 7,
    "ai_agent_full_reshape_prev": ["Full Reshape (Previous)"] * 7,
    "ai_agent_fine_tune_prev": ["Fine Tune (Previous)"] * 7,
    "ai_agent_deep_2pass_prev": ["Deep 2-Pass (Previous)"] * 7,
    "ai_agent_fitting": ["Guided Fitting", "Пошаговая настройка", "ガイド付きフィッティング", "Ajuste guiado",
                         "Geführte Anpassung", "Ajuste guiado", "Ajustement guidé"],
    "tessaly_ai_model_legacy_suffix": [" (legacy)", " (устаревшая)", " (旧版)", " (legado)", " (Legacy)",
                                       " (heredado)", " (ancien)"],
    "customnotificationdialog_ok": ["OK", "ОК", "OK", "OK", "OK", "Aceptar", "OK"],
}

# The stored-data migrations: the migration dialog, the four migrations and their preconditions.
MIGRATION_ROWS = {
    "migration_dialog_none": ["Nothing to migrate.", "Переносить нечего.", "移行するものはありません。",
                              "Nada para migrar.", "Nichts zu migrieren.", "No hay nada que migrar.",
                              "Rien à migrer."],
    "migration_dialog_completed": ["Completed this session", "Выполнено в этом сеансе", "このセッションで完了",
                                   "Concluído nesta sessão", "In dieser Sitzung abgeschlossen",
                                   "Completado en esta sesión", "Terminé pendant cette session"],
    "migration_result_summary": ["{migrated} migrated, {skipped} skipped, {failed} failed",
                                 "перенесено: {migrated}, пропущено: {skipped}, с ошибкой: {failed}",
                                 "移行 {migrated}、スキップ {skipped}、失敗 {failed}",
                                 "{migrated} migrados, {skipped} ignorados, {failed} com falha",
                                 "{migrated} migriert, {skipped} übersprungen, {failed} fehlgeschlagen",
                                 "{migrated} migrados, {skipped} omitidos, {failed} con error",
                                 "{migrated} migrés, {skipped} ignorés, {failed} en échec"],
    "migration_dialog_show_log": ["Show log", "Показать журнал", "ログを表示", "Mostrar registro", "Protokoll zeigen",
                                  "Mostrar registro", "Afficher le journal"],
    "migration_dialog_hide_log": ["Hide log", "Скрыть журнал", "ログを隠す", "Ocultar registro", "Protokoll ausblenden",
                                  "Ocultar registro", "Masquer le journal"],
    "migration_dialog_close": ["Close", "Закрыть", "閉じる", "Fechar", "Schließen", "Cerrar", "Fermer"],
    "migration_items_select_all": ["Select all in this group", "Выбрать всё в этой группе", "このグループをすべて選択",
                                   "Selecionar tudo neste grupo", "Alle in dieser Gruppe auswählen",
                                   "Seleccionar todo en este grupo", "Tout sélectionner dans ce groupe"],
    "migration_items_ungrouped": ["Other", "Другое", "その他", "Outros", "Sonstige", "Otros", "Autres"],
    "migration_items_nothing_to_do": ["Nothing to do here \u2014 already refreshed.",
                                      "Здесь делать нечего \u2014 уже обновлено.",
                                      "ここで行うことはありません \u2014 更新済みです。",
                                      "Nada a fazer aqui \u2014 já atualizado.",
                                      "Hier ist nichts zu tun \u2014 bereits aktualisiert.",
                                      "Nada que hacer aquí \u2014 ya está actualizado.",
                                      "Rien à faire ici \u2014 déjà actualisé."],
    "migration_ready": ["Ready to migrate.", "Готово к переносу.", "移行の準備ができました。", "Pronto para migrar.",
                        "Bereit zur Migration.", "Listo para migrar.", "Prêt à migrer."],
    "migration_sync_failed": ["Could not sync with your account. Check your connection and try again.",
                              "Не удалось синхронизироваться с аккаунтом. Проверьте подключение и попробуйте снова.",
                              "アカウントと同期できませんでした。接続を確認してもう一度お試しください。",
                              "Não foi possível sincronizar com sua conta. Verifique a conexão e tente novamente.",
                              "Synchronisierung mit Ihrem Konto fehlgeschlagen. Prüfen Sie die Verbindung und versuchen Sie es erneut.",
                              "No se pudo sincronizar con tu cuenta. Comprueba la conexión e inténtalo de nuevo.",
                              "Impossible de synchroniser avec votre compte. Vérifiez la connexion et réessayez."],
    "migration_syncing": ["Syncing with your account first\u2026", "Сначала синхронизация с аккаунтом\u2026",
                          "先にアカウントと同期しています\u2026", "Sincronizando com sua conta primeiro\u2026",
                          "Zuerst wird mit Ihrem Konto synchronisiert\u2026", "Sincronizando primero con tu cuenta\u2026",
                          "Synchronisation avec votre compte d'abord\u2026"],
    "migration_running": ["Migrating\u2026", "Перенос\u2026", "移行中\u2026", "Migrando\u2026", "Wird migriert\u2026",
                          "Migrando\u2026", "Migration en cours\u2026"],
    "migration_needs_sign_in": ["You must be signed in so the change also reaches your cloud presets.",
                                "Войдите в аккаунт, чтобы изменение дошло и до ваших облачных пресетов.",
                                "変更をクラウドのプリセットにも反映するには、サインインが必要です。",
                                "Entre na sua conta para que a mudança chegue também aos seus presets na nuvem.",
                                "Melden Sie sich an, damit die Änderung auch Ihre Cloud-Presets erreicht.",
                                "Inicia sesión para que el cambio llegue también a tus presets en la nube.",
                                "Connectez-vous pour que la modification atteigne aussi vos presets dans le cloud."],
    "migration_needs_sign_in_hint": ["If you do not use cloud sync, sign in once to complete the migration.",
                                     "Если вы не пользуетесь облачной синхронизацией, войдите один раз, чтобы завершить перенос.",
                                     "クラウド同期を使わない場合も、移行を完了するには一度サインインしてください。",
                                     "Se você não usa a sincronização na nuvem, entre uma vez para concluir a migração.",
                                     "Wenn Sie die Cloud-Synchronisierung nicht nutzen, melden Sie sich einmal an, um die Migration abzuschließen.",
                                     "Si no usas la sincronización en la nube, inicia sesión una vez para completar la migración.",
                                     "Si vous n'utilisez pas la synchronisation cloud, connectez-vous une fois pour terminer la migration."],
    "migration_needs_desktop": ["This migration runs only in the desktop application.",
                                "Этот перенос выполняется только в настольном приложении.",
                                "この移行はデスクトップアプリでのみ実行できます。",
                                "Esta migração só é executada no aplicativo para computador.",
                                "Diese Migration läuft nur in der Desktop-Anwendung.",
                                "Esta migración solo se ejecuta en la aplicación de escritorio.",
                                "Cette migration ne s'exécute que dans l'application de bureau."],
    "migration_action_sign_in": ["Sign in", "Войти", "サインイン", "Entrar", "Anmelden", "Iniciar sesión", "Se connecter"],
    "migration_action_migrate": ["Migrate", "Перенести", "移行", "Migrar", "Migrieren", "Migrar", "Migrer"],
    "migration_action_migrate_count": ["Migrate {count}", "Перенести: {count}", "{count} 件を移行", "Migrar {count}",
                                       "{count} migrieren", "Migrar {count}", "Migrer {count}"],
    "migration_action_refresh_no_copy": ["Refresh {count}, no copies", "Обновить: {count}, без копий",
                                         "{count} 件を更新（コピーなし）", "Atualizar {count}, sem cópias",
                                         "{count} aktualisieren, ohne Kopien", "Actualizar {count}, sin copias",
                                         "Actualiser {count}, sans copie"],
    "migration_action_refresh_with_copy": ["Refresh {count}, keep copies", "Обновить: {count}, сохранить копии",
                                           "{count} 件を更新（コピーを保持）", "Atualizar {count}, manter cópias",
                                           "{count} aktualisieren, Kopien behalten", "Actualizar {count}, conservar copias",
                                           "Actualiser {count}, garder des copies"],
    "migration_soft_column_stale_title": ["Remove stale soft-limiter presets", "Удалить устаревшие пресеты мягкого лимитера",
                                          "古いソフトリミッタープリセットを削除", "Remover presets antigos do limitador suave",
                                          "Veraltete Soft-Limiter-Presets entfernen", "Quitar presets antiguos del limitador suave",
                                          "Supprimer les anciens presets du limiteur doux"],
    "migration_soft_column_stale_description": [
        "{count} old soft-limiter presets already have a newer copy and are removed.",
        "Старых пресетов мягкого лимитера с более новой копией: {count}; они удаляются.",
        "新しいコピーがある古いソフトリミッタープリセット {count} 件を削除します。",
        "{count} presets antigos do limitador suave já têm uma cópia mais nova e são removidos.",
        "{count} alte Soft-Limiter-Presets haben bereits eine neuere Kopie und werden entfernt.",
        "{count} presets antiguos del limitador suave ya tienen una copia más nueva y se eliminan.",
        "{count} anciens presets du limiteur doux ont déjà une copie plus récente et sont supprimés."],
    "migration_soft_column_title": ["Sort soft-limiter presets", "Разложить пресеты мягкого лимитера",
                                    "ソフトリミッタープリセットを整理", "Organizar presets do limitador suave",
                                    "Soft-Limiter-Presets einordnen", "Ordenar presets del limitador suave",
                                    "Ranger les presets du limiteur doux"],
    "migration_soft_column_description": [
        "{count} soft-limiter presets move to the category of their safety algorithm.",
        "Пресетов мягкого лимитера: {count}; они переходят в категорию своего алгоритма защиты.",
        "ソフトリミッタープリセット {count} 件を、セーフティアルゴリズムのカテゴリへ移動します。",
        "{count} presets do limitador suave vão para a categoria do seu algoritmo de segurança.",
        "{count} Soft-Limiter-Presets wechseln in die Kategorie ihres Sicherheitsalgorithmus.",
        "{count} presets del limitador suave pasan a la categoría de su algoritmo de seguridad.",
        "{count} presets du limiteur doux passent dans la catégorie de leur algorithme de sécurité."],
    "migration_vezi_rozoza_title": ["Tidy up hearing-profile presets", "Навести порядок в пресетах профилей слуха",
                                    "聴覚プロファイルのプリセットを整理", "Organizar presets de perfis auditivos",
                                    "Hörprofil-Presets aufräumen", "Ordenar presets de perfiles auditivos",
                                    "Ranger les presets de profils auditifs"],
    "migration_vezi_rozoza_description": [
        "{count} older presets made from the same hearing profile are removed; the newest one stays.",
        "Более старых пресетов из одного профиля слуха: {count}; они удаляются, самый новый остаётся.",
        "同じ聴覚プロファイルから作られた古いプリセット {count} 件を削除し、最新のものを残します。",
        "{count} presets mais antigos do mesmo perfil auditivo são removidos; o mais novo fica.",
        "{count} ältere Presets aus demselben Hörprofil werden entfernt; das neueste bleibt.",
        "Se eliminan {count} presets antiguos del mismo perfil auditivo; el más reciente se queda.",
        "{count} presets plus anciens issus du même profil auditif sont supprimés ; le plus récent reste."],
    "migration_reclean_title": ["Refresh hearing profiles in presets", "Обновить профили слуха в пресетах",
                                "プリセット内の聴覚プロファイルを更新", "Atualizar perfis auditivos nos presets",
                                "Hörprofile in Presets auffrischen", "Actualizar perfiles auditivos en los presets",
                                "Actualiser les profils auditifs des presets"],
    "migration_reclean_description": [
        "{count} presets carry hearing values from before unheard tones were handled.",
        "Пресетов со значениями слуха до учёта неуслышанных тонов: {count}.",
        "聞こえなかった音の扱いが導入される前の聴力値を持つプリセットが {count} 件あります。",
        "{count} presets trazem valores auditivos de antes do tratamento de tons não ouvidos.",
        "{count} Presets enthalten Hörwerte aus der Zeit vor der Behandlung nicht gehörter Töne.",
        "{count} presets tienen valores auditivos de antes de tratar los tonos no oídos.",
        "{count} presets contiennent des valeurs auditives d'avant la prise en compte des sons non entendus."],
    "migration_reclean_action": ["Refresh", "Обновить", "更新", "Atualizar", "Auffrischen", "Actualizar", "Actualiser"],
    "migration_reclean_sync_profiles_first": [
        "Hearing profile not on this device yet \u2014 sync first",
        "Профиля слуха ещё нет на этом устройстве \u2014 сначала синхронизируйте",
        "聴覚プロファイルはまだこのデバイスにありません \u2014 先に同期してください",
        "O perfil auditivo ainda não está neste dispositivo \u2014 sincronize primeiro",
        "Hörprofil noch nicht auf diesem Gerät \u2014 zuerst synchronisieren",
        "El perfil auditivo aún no está en este dispositivo \u2014 sincroniza primero",
        "Profil auditif pas encore sur cet appareil \u2014 synchronisez d'abord"],
    "migration_reclean_self_clean_subtitle": [
        "Hearing profile file not available \u2014 cleaned from the preset's own values",
        "Файла профиля слуха нет \u2014 очищено по значениям самого пресета",
        "聴覚プロファイルのファイルがありません \u2014 プリセット自身の値から補正します",
        "Arquivo do perfil auditivo indisponível \u2014 limpo a partir dos valores do próprio preset",
        "Hörprofil-Datei nicht verfügbar \u2014 aus den eigenen Werten des Presets bereinigt",
        "Archivo del perfil auditivo no disponible \u2014 limpiado con los valores del propio preset",
        "Fichier du profil auditif indisponible \u2014 nettoyé à partir des valeurs du preset"],
    "migration_reclean_ai_subtitle": [
        "AI workspace \u2014 run the AI Assistant again after the refresh",
        "Рабочая область ИИ \u2014 после обновления снова запустите ИИ-ассистента",
        "AI ワークスペース \u2014 更新後に AI アシスタントをもう一度実行してください",
        "Espaço de trabalho de IA \u2014 execute o Assistente de IA de novo após a atualização",
        "KI-Arbeitsbereich \u2014 nach dem Auffrischen den KI-Assistenten erneut ausführen",
        "Espacio de trabajo de IA \u2014 vuelve a ejecutar el Asistente de IA tras la actualización",
        "Espace de travail IA \u2014 relancez l'assistant IA après l'actualisation"],
}

# The in-app inbox: panel frame and list, message detail, reply composer.
INBOX_ROWS = {
    "inbox_action_close": ["Close", "Закрыть", "閉じる", "Fechar", "Schließen", "Cerrar", "Fermer"],
    "inbox_action_refresh": ["Refresh", "Обновить", "更新", "Atualizar", "Aktualisieren", "Actualizar", "Actualiser"],
    "inbox_action_compose": ["Say hello / Report an issue", "Написать / Сообщить о проблеме",
                             "ご挨拶・問題の報告", "Dizer olá / Relatar um problema",
                             "Hallo sagen / Problem melden", "Saludar / Informar de un problema",
                             "Dire bonjour / Signaler un problème"],
    "inbox_action_sign_in": ["Sign In", "Войти", "サインイン", "Entrar", "Anmelden", "Iniciar sesión", "Se connecter"],
    "inbox_signed_out": ["Sign in to see your messages and write to us.",
                         "Войдите, чтобы видеть сообщения и писать нам.",
                         "サインインするとメッセージの確認とお問い合わせができます。",
                         "Entre para ver suas mensagens e nos escrever.",
                         "Melden Sie sich an, um Ihre Nachrichten zu sehen und uns zu schreiben.",
                         "Inicia sesión para ver tus mensajes y escribirnos.",
                         "Connectez-vous pour voir vos messages et nous écrire."],
    "inbox_empty": ["No messages yet.", "Сообщений пока нет.", "メッセージはまだありません。", "Nenhuma mensagem ainda.",
                    "Noch keine Nachrichten.", "Aún no hay mensajes.", "Aucun message pour l'instant."],
    "inbox_empty_signed_out": ["Nothing needs your attention on this device. Sign in to see your messages.",
                               "На этом устройстве ничего не требует внимания. Войдите, чтобы видеть сообщения.",
                               "このデバイスで対応が必要なものはありません。サインインするとメッセージを確認できます。",
                               "Nada precisa da sua atenção neste dispositivo. Entre para ver suas mensagens.",
                               "Auf diesem Gerät ist nichts zu tun. Melden Sie sich an, um Ihre Nachrichten zu sehen.",
                               "Nada requiere tu atención en este dispositivo. Inicia sesión para ver tus mensajes.",
                               "Rien ne demande votre attention sur cet appareil. Connectez-vous pour voir vos messages."],
    "inbox_status_checking": ["Checking for messages\u2026", "Проверка сообщений\u2026", "メッセージを確認中\u2026",
                              "Verificando mensagens\u2026", "Suche nach Nachrichten\u2026", "Buscando mensajes\u2026",
                              "Recherche de messages\u2026"],
    "inbox_status_offline": ["Could not reach the server. Showing what was saved on this device.",
                             "Не удалось связаться с сервером. Показано то, что сохранено на этом устройстве.",
                             "サーバーに接続できませんでした。このデバイスに保存された内容を表示しています。",
                             "Não foi possível acessar o servidor. Mostrando o que foi salvo neste dispositivo.",
                             "Der Server ist nicht erreichbar. Angezeigt wird, was auf diesem Gerät gespeichert ist.",
                             "No se pudo conectar con el servidor. Se muestra lo guardado en este dispositivo.",
                             "Impossible de joindre le serveur. Affichage de ce qui est enregistré sur cet appareil."],
    "inbox_status_updated": ["Updated {time}", "Обновлено в {time}", "{time} に更新", "Atualizado às {time}",
                             "Aktualisiert um {time}", "Actualizado a las {time}", "Mis à jour à {time}"],
    "inbox_tab_messages": ["MESSAGES", "СООБЩЕНИЯ", "メッセージ", "MENSAGENS", "NACHRICHTEN", "MENSAJES", "MESSAGES"],
    "inbox_tab_messages_count": ["MESSAGES \u00b7 {count}", "СООБЩЕНИЯ \u00b7 {count}", "メッセージ \u00b7 {count}",
                                 "MENSAGENS \u00b7 {count}", "NACHRICHTEN \u00b7 {count}", "MENSAJES \u00b7 {count}",
                                 "MESSAGES \u00b7 {count}"],
    "inbox_tab_tips": ["PRO TIPS", "СОВЕТЫ", "プロのヒント", "DICAS PRO", "PROFI-TIPPS", "CONSEJOS PRO", "ASTUCES PRO"],
    "inbox_tab_tips_count": ["PRO TIPS \u00b7 {count}", "СОВЕТЫ \u00b7 {count}", "プロのヒント \u00b7 {count}",
                             "DICAS PRO \u00b7 {count}", "PROFI-TIPPS \u00b7 {count}", "CONSEJOS PRO \u00b7 {count}",
                             "ASTUCES PRO \u00b7 {count}"],
    "inbox_tag_important": ["IMPORTANT", "ВАЖНО", "重要", "IMPORTANTE", "WICHTIG", "IMPORTANTE", "IMPORTANT"],
    "inbox_row_local_count": ["{count} item(s) on this device need your attention",
                              "Элементов на этом устройстве, требующих внимания: {count}",
                              "このデバイスで対応が必要な項目: {count} 件",
                              "{count} item(ns) neste dispositivo precisam da sua atenção",
                              "{count} Element(e) auf diesem Gerät brauchen Ihre Aufmerksamkeit",
                              "{count} elemento(s) de este dispositivo necesitan tu atención",
                              "{count} élément(s) sur cet appareil demandent votre attention"],
    "inbox_row_done": ["Done", "Готово", "完了", "Concluído", "Erledigt", "Hecho", "Terminé"],
    "inbox_action_back": ["Back", "Назад", "戻る", "Voltar", "Zurück", "Atrás", "Retour"],
    "inbox_action_reply": ["Reply", "Ответить", "返信", "Responder", "Antworten", "Responder", "Répondre"],
    "inbox_action_dismiss": ["Dismiss", "Скрыть", "閉じる", "Dispensar", "Ausblenden", "Descartar", "Ignorer"],
    "inbox_action_hide": ["Hide", "Скрыть", "非表示", "Ocultar", "Ausblenden", "Ocultar", "Masquer"],
    "inbox_action_open_migration": ["Refresh {count} preset(s)", "Обновить пресеты: {count}",
                                    "{count} 件のプリセットを更新", "Atualizar {count} preset(s)",
                                    "{count} Preset(s) aktualisieren", "Actualizar {count} preset(s)",
                                    "Actualiser {count} preset(s)"],
    "inbox_action_open_migration_blocked": ["Review {count} preset(s)", "Просмотреть пресеты: {count}",
                                            "{count} 件のプリセットを確認", "Revisar {count} preset(s)",
                                            "{count} Preset(s) prüfen", "Revisar {count} preset(s)",
                                            "Vérifier {count} preset(s)"],
    "inbox_action_migration_done_elsewhere": ["Already done on this device", "На этом устройстве уже выполнено",
                                              "このデバイスでは完了済み", "Já feito neste dispositivo",
                                              "Auf diesem Gerät bereits erledigt", "Ya hecho en este dispositivo",
                                              "Déjà fait sur cet appareil"],
    "inbox_action_open_panel": ["Open", "Открыть", "開く", "Abrir", "Öffnen", "Abrir", "Ouvrir"],
    "inbox_action_open_link": ["Open link", "Открыть ссылку", "リンクを開く", "Abrir link", "Link öffnen",
                               "Abrir enlace", "Ouvrir le lien"],
    "inbox_locale_fallback": ["Shown in English \u2014 a translation is on its way.",
                              "Показано на английском \u2014 перевод скоро появится.",
                              "英語で表示しています \u2014 翻訳は準備中です。",
                              "Exibido em inglês \u2014 a tradução está a caminho.",
                              "Auf Englisch angezeigt \u2014 eine Übersetzung ist unterwegs.",
                              "Se muestra en inglés \u2014 la traducción está en camino.",
                              "Affiché en anglais \u2014 une traduction est en cours."],
    "inbox_compose_title": ["Write to us", "Написать нам", "お問い合わせ", "Escreva para nós", "Schreiben Sie uns",
                            "Escríbenos", "Écrivez-nous"],
    "inbox_reply_title": ["Reply", "Ответ", "返信", "Responder", "Antworten", "Responder", "Répondre"],
    "inbox_reply_to": ["Replying to: {title}", "Ответ на: {title}", "返信先: {title}", "Respondendo a: {title}",
                       "Antwort auf: {title}", "Respondiendo a: {title}", "Réponse à : {title}"],
    "inbox_compose_hint": ["A hello, a question or a problem \u2014 anything is welcome. Your hearing data is never included.",
                           "Привет, вопрос или проблема \u2014 пишите о чём угодно. Данные о вашем слухе никогда не передаются.",
                           "ご挨拶、ご質問、問題のご報告 \u2014 何でもどうぞ。聴力データが含まれることはありません。",
                           "Um olá, uma pergunta ou um problema \u2014 tudo é bem-vindo. Seus dados auditivos nunca são incluídos.",
                           "Ein Hallo, eine Frage oder ein Problem \u2014 alles ist willkommen. Ihre Hördaten werden nie mitgesendet.",
                           "Un saludo, una pregunta o un problema \u2014 todo es bienvenido. Tus datos auditivos nunca se incluyen.",
                           "Un bonjour, une question ou un problème \u2014 tout est bienvenu. Vos données auditives ne sont jamais incluses."],
    "inbox_compose_placeholder": ["Type your message\u2026", "Введите сообщение\u2026", "メッセージを入力\u2026",
                                  "Digite sua mensagem\u2026", "Nachricht eingeben\u2026", "Escribe tu mensaje\u2026",
                                  "Saisissez votre message\u2026"],
    "inbox_include_diagnostics": ["Include app diagnostics (version, OS, device type, pending updates)",
                                  "Добавить диагностику (версия, ОС, тип устройства, ожидающие обновления)",
                                  "アプリの診断情報を含める (バージョン、OS、デバイスの種類、保留中の更新)",
                                  "Incluir diagnóstico do app (versão, SO, tipo de dispositivo, atualizações pendentes)",
                                  "App-Diagnose anhängen (Version, Betriebssystem, Gerätetyp, ausstehende Updates)",
                                  "Incluir diagnóstico de la app (versión, SO, tipo de dispositivo, actualizaciones pendientes)",
                                  "Joindre le diagnostic de l'app (version, OS, type d'appareil, mises à jour en attente)"],
    "inbox_diagnostics_preview": [
        "Will be added: App {product} {version} \u00b7 OS {os} \u00b7 Device {device} \u00b7 Pending: {migrations}",
        "Будет добавлено: приложение {product} {version} \u00b7 ОС {os} \u00b7 устройство {device} \u00b7 ожидает: {migrations}",
        "追加される情報: アプリ {product} {version} \u00b7 OS {os} \u00b7 デバイス {device} \u00b7 保留中: {migrations}",
        "Será adicionado: App {product} {version} \u00b7 SO {os} \u00b7 Dispositivo {device} \u00b7 Pendentes: {migrations}",
        "Wird angehängt: App {product} {version} \u00b7 OS {os} \u00b7 Gerät {device} \u00b7 Ausstehend: {migrations}",
        "Se añadirá: App {product} {version} \u00b7 SO {os} \u00b7 Dispositivo {device} \u00b7 Pendiente: {migrations}",
        "Sera ajouté : App {product} {version} \u00b7 OS {os} \u00b7 Appareil {device} \u00b7 En attente : {migrations}"],
    "inbox_action_send": ["Send", "Отправить", "送信", "Enviar", "Senden", "Enviar", "Envoyer"],
    "inbox_action_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "inbox_status_sending": ["Sending\u2026", "Отправка\u2026", "送信中\u2026", "Enviando\u2026", "Wird gesendet\u2026",
                             "Enviando\u2026", "Envoi\u2026"],
    "inbox_status_sent": ["Sent \u2014 thank you! We read every message.",
                          "Отправлено \u2014 спасибо! Мы читаем каждое сообщение.",
                          "送信しました \u2014 ありがとうございます。すべてのメッセージに目を通しています。",
                          "Enviado \u2014 obrigado! Lemos todas as mensagens.",
                          "Gesendet \u2014 danke! Wir lesen jede Nachricht.",
                          "Enviado \u2014 ¡gracias! Leemos todos los mensajes.",
                          "Envoyé \u2014 merci ! Nous lisons chaque message."],
    "inbox_status_send_failed": ["Could not send. Check your connection and try again.",
                                 "Не удалось отправить. Проверьте подключение и попробуйте снова.",
                                 "送信できませんでした。接続を確認してもう一度お試しください。",
                                 "Não foi possível enviar. Verifique a conexão e tente novamente.",
                                 "Senden fehlgeschlagen. Prüfen Sie die Verbindung und versuchen Sie es erneut.",
                                 "No se pudo enviar. Comprueba la conexión e inténtalo de nuevo.",
                                 "Envoi impossible. Vérifiez votre connexion et réessayez."],
    "inbox_status_rate_limited": ["You have sent a few messages already \u2014 please try again in an hour.",
                                  "Вы уже отправили несколько сообщений \u2014 попробуйте снова через час.",
                                  "すでに何通か送信されています \u2014 1時間後にもう一度お試しください。",
                                  "Você já enviou algumas mensagens \u2014 tente novamente em uma hora.",
                                  "Sie haben bereits einige Nachrichten gesendet \u2014 bitte versuchen Sie es in einer Stunde erneut.",
                                  "Ya has enviado varios mensajes \u2014 inténtalo de nuevo dentro de una hora.",
                                  "Vous avez déjà envoyé plusieurs messages \u2014 réessayez dans une heure."],
}

HEARING_ROWS = {
    "common_ok": ["OK", "ОК", "OK", "OK", "OK", "Aceptar", "OK"],
    "common_submit": ["Submit", "Отправить", "送信", "Enviar", "Absenden", "Enviar", "Envoyer"],
    "dialog_error_title": ["Error", "Ошибка", "エラー", "Erro", "Fehler", "Error", "Erreur"],
    "sample_extraction_error_title": ["Sample Extraction Failed", "Не удалось извлечь сэмплы",
                                      "サンプルの展開に失敗しました", "Falha na extração das amostras",
                                      "Entpacken der Samples fehlgeschlagen", "Error al extraer las muestras",
                                      "Échec de l'extraction des échantillons"],
    "sample_error_directory_failed": ["Failed to create sample directory:", "Не удалось создать папку сэмплов:",
                                      "サンプルフォルダーを作成できませんでした:",
                                      "Falha ao criar a pasta de amostras:",
                                      "Sample-Ordner konnte nicht erstellt werden:",
                                      "No se pudo crear la carpeta de muestras:",
                                      "Impossible de créer le dossier des échantillons :"],
    "results_title": ["CONGRATULATIONS!", "ПОЗДРАВЛЯЕМ!", "おめでとうございます！", "PARABÉNS!",
                      "HERZLICHEN GLÜCKWUNSCH!", "¡ENHORABUENA!", "FÉLICITATIONS !"],
    "error_verification_resent": ["Verification code resent", "Код отправлен повторно", "確認コードを再送信しました",
                                  "Código reenviado", "Code erneut gesendet", "Código reenviado", "Code renvoyé"],
    "sample_error_report_hint": [None, None, "問題が解決しない場合はレポートを送信してください。", None, None, None, None],
    "test_error_title": ["Error", "Ошибка", "エラー", "Erro", "Fehler", "Error", "Erreur"],
    "audio_settings_hz_suffix": [" Hz", " Гц", " Hz", " Hz", " Hz", " Hz", " Hz"],
    "sample_load_error_installation_incomplete": [
        "The hearing-test audio installation is incomplete.", "Установка аудио для теста слуха неполная.",
        "聴力テスト用オーディオのインストールが不完全です。",
        "A instalação do áudio do teste auditivo está incompleta.",
        "Die Audioinstallation für den Hörtest ist unvollständig.",
        "La instalación del audio de la prueba auditiva está incompleta.",
        "L'installation audio du test auditif est incomplète."],
    "sample_load_error_missing_sets": ["Missing sample sets:", "Отсутствуют наборы сэмплов:",
                                       "不足しているサンプルセット:", "Conjuntos de amostras ausentes:",
                                       "Fehlende Sample-Sets:", "Faltan conjuntos de muestras:",
                                       "Jeux d'échantillons manquants :"],
    "sample_load_error_missing_from_installation": [
        "Required audio is missing from the installation. Reinstall the application.",
        "В установке отсутствует необходимое аудио. Переустановите приложение.",
        "必要なオーディオがインストールにありません。アプリケーションを再インストールしてください。",
        "O áudio necessário não está na instalação. Reinstale o aplicativo.",
        "Benötigte Audiodateien fehlen in der Installation. Installieren Sie die Anwendung neu.",
        "Falta audio necesario en la instalación. Reinstala la aplicación.",
        "Des fichiers audio requis manquent dans l'installation. Réinstallez l'application."],
    "sample_load_error_download_high_rate": [
        "Download the required high-rate sample set before starting the test.",
        "Перед началом теста загрузите необходимый набор сэмплов с высокой частотой дискретизации.",
        "テストを開始する前に、必要な高サンプルレートのサンプルセットをダウンロードしてください。",
        "Baixe o conjunto de amostras de alta taxa necessário antes de iniciar o teste.",
        "Laden Sie vor dem Start des Tests das benötigte Sample-Set mit hoher Abtastrate herunter.",
        "Descarga el conjunto de muestras de alta frecuencia necesario antes de empezar la prueba.",
        "Téléchargez le jeu d'échantillons haute fréquence requis avant de commencer le test."],
    "sample_load_error_sample_list": [
        "The hearing test could not load its sample list. The test has been stopped.",
        "Тест слуха не смог загрузить список сэмплов. Тест остановлен.",
        "聴力テストのサンプル一覧を読み込めませんでした。テストを中止しました。",
        "O teste auditivo não conseguiu carregar a lista de amostras. O teste foi interrompido.",
        "Der Hörtest konnte seine Sample-Liste nicht laden. Der Test wurde beendet.",
        "La prueba auditiva no pudo cargar su lista de muestras. La prueba se ha detenido.",
        "Le test auditif n'a pas pu charger sa liste d'échantillons. Le test a été arrêté."],
    "sample_load_error_required_audio": [
        "Required hearing-test audio could not be loaded.",
        "Не удалось загрузить необходимое аудио для теста слуха.",
        "聴力テストに必要なオーディオを読み込めませんでした。",
        "Não foi possível carregar o áudio necessário do teste auditivo.",
        "Benötigte Audiodaten für den Hörtest konnten nicht geladen werden.",
        "No se pudo cargar el audio necesario de la prueba auditiva.",
        "L'audio requis pour le test auditif n'a pas pu être chargé."],
    "sample_load_error_sample_label": ["Sample:", "Сэмпл:", "サンプル:", "Amostra:", "Sample:", "Muestra:",
                                       "Échantillon :"],
    "sample_load_error_required_rate_label": ["Required sample rate:", "Требуемая частота дискретизации:",
                                              "必要なサンプルレート:", "Taxa de amostragem necessária:",
                                              "Erforderliche Abtastrate:", "Frecuencia de muestreo necesaria:",
                                              "Fréquence d'échantillonnage requise :"],
    "test_button_settings": ["SETTINGS", "НАСТРОЙКИ", "設定", "AJUSTES", "EINSTELLUNGEN", "AJUSTES", "RÉGLAGES"],
    "restart_button_restart": ["RESTART", "ЗАНОВО", "やり直す", "REINICIAR", "NEUSTART", "REINICIAR", "RECOMMENCER"],
    "test_button_audition": ["Audition", "Прослушать", "試聴", "Ouvir", "Anhören", "Escuchar", "Écouter"],
    "test_button_save_exit": ["SAVE & EXIT", "СОХРАНИТЬ И ВЫЙТИ", "保存して終了", "SALVAR E SAIR",
                              "SPEICHERN & BEENDEN", "GUARDAR Y SALIR", "ENREGISTRER ET QUITTER"],
    # The setup view and its data side.
    "setup_error_title": ["Error", "Ошибка", "エラー", "Erro", "Fehler", "Error", "Erreur"],
    "setup_error_update_profile_failed": [
        "Failed to update profile information: {error}",
        "Не удалось обновить данные профиля: {error}",
        "プロフィール情報を更新できませんでした: {error}",
        "Falha ao atualizar as informações do perfil: {error}",
        "Profilinformationen konnten nicht aktualisiert werden: {error}",
        "No se pudo actualizar la información del perfil: {error}",
        "Impossible de mettre à jour les informations du profil : {error}"],
    "setup_error_fetch_profile_failed": [
        "Failed to retrieve updated profile from server.",
        "Не удалось получить обновлённый профиль с сервера.",
        "更新したプロフィールをサーバーから取得できませんでした。",
        "Falha ao obter o perfil atualizado do servidor.",
        "Das aktualisierte Profil konnte nicht vom Server abgerufen werden.",
        "No se pudo obtener el perfil actualizado del servidor.",
        "Impossible de récupérer le profil mis à jour depuis le serveur."],
    "setup_error_create_test_failed": [
        "Failed to create hearing test.", "Не удалось создать тест слуха.", "聴力テストを作成できませんでした。",
        "Falha ao criar o teste auditivo.", "Hörtest konnte nicht erstellt werden.",
        "No se pudo crear la prueba auditiva.", "Impossible de créer le test auditif."],
    "setup_error_create_local_file_failed": [
        "Failed to create local test container file:\n{path}\n\n"
        "Please ensure the folder exists and you have write permissions.",
        "Не удалось создать локальный файл теста:\n{path}\n\n"
        "Убедитесь, что папка существует и у вас есть права на запись.",
        "ローカルのテストファイルを作成できませんでした:\n{path}\n\n"
        "フォルダーが存在し、書き込み権限があることを確認してください。",
        "Falha ao criar o arquivo local do teste:\n{path}\n\n"
        "Verifique se a pasta existe e se você tem permissão de gravação.",
        "Die lokale Testdatei konnte nicht erstellt werden:\n{path}\n\n"
        "Bitte prüfen Sie, ob der Ordner existiert und Sie Schreibrechte haben.",
        "No se pudo crear el archivo local de la prueba:\n{path}\n\n"
        "Comprueba que la carpeta existe y que tienes permisos de escritura.",
        "Impossible de créer le fichier local du test :\n{path}\n\n"
        "Vérifiez que le dossier existe et que vous avez les droits d'écriture."],
    "setup_error_create_test_retry": [
        "Failed to create test. Try again.", "Не удалось создать тест. Попробуйте ещё раз.",
        "テストを作成できませんでした。もう一度お試しください。", "Falha ao criar o teste. Tente novamente.",
        "Test konnte nicht erstellt werden. Bitte erneut versuchen.",
        "No se pudo crear la prueba. Inténtalo de nuevo.", "Impossible de créer le test. Réessayez."],
    "setup_error_internal_retry": [
        "Internal error. Try again.", "Внутренняя ошибка. Попробуйте ещё раз.",
        "内部エラーです。もう一度お試しください。", "Erro interno. Tente novamente.",
        "Interner Fehler. Bitte erneut versuchen.", "Error interno. Inténtalo de nuevo.",
        "Erreur interne. Réessayez."],
    "setup_error_no_test_id_retry": [
        "No test ID. Try again.", "Нет идентификатора теста. Попробуйте ещё раз.",
        "テストIDがありません。もう一度お試しください。", "Sem ID de teste. Tente novamente.",
        "Keine Test-ID. Bitte erneut versuchen.", "No hay ID de prueba. Inténtalo de nuevo.",
        "Aucun identifiant de test. Réessayez."],
    "setup_error_test_prep_retry": [
        "Test prep failed. Try again.", "Не удалось подготовить тест. Попробуйте ещё раз.",
        "テストの準備に失敗しました。もう一度お試しください。", "Falha ao preparar o teste. Tente novamente.",
        "Testvorbereitung fehlgeschlagen. Bitte erneut versuchen.",
        "Error al preparar la prueba. Inténtalo de nuevo.", "Échec de la préparation du test. Réessayez."],
    "setup_error_prepare_test_failed": [
        "Failed to prepare test: {error}", "Не удалось подготовить тест: {error}",
        "テストを準備できませんでした: {error}", "Falha ao preparar o teste: {error}",
        "Test konnte nicht vorbereitet werden: {error}", "No se pudo preparar la prueba: {error}",
        "Impossible de préparer le test : {error}"],
    "setup_error_device_submission_retry": [
        "Device submission failed. Try again.", "Не удалось отправить устройство. Попробуйте ещё раз.",
        "デバイスを送信できませんでした。もう一度お試しください。",
        "Falha ao enviar o dispositivo. Tente novamente.",
        "Gerät konnte nicht übermittelt werden. Bitte erneut versuchen.",
        "No se pudo enviar el dispositivo. Inténtalo de nuevo.",
        "Échec de l'envoi de l'appareil. Réessayez."],
    "setup_device_not_recognized_title": [
        "Device Not Recognized", "Устройство не распознано", "デバイスを認識できません",
        "Dispositivo não reconhecido", "Gerät nicht erkannt", "Dispositivo no reconocido",
        "Appareil non reconnu"],
    "setup_device_not_recognized_message": [
        "Oops! We couldn't find calibration data for this device.\n\n"
        "This usually means our device name matching needs improvement. Try selecting an alternate version "
        "if available, or choose a similar device.\n\nPlease help us fix this by reporting the issue!",
        "Не удалось найти данные калибровки для этого устройства.\n\n"
        "Обычно это значит, что сопоставление названий устройств нужно улучшить. Выберите другую версию, "
        "если она есть, или похожее устройство.\n\nПомогите нам это исправить — сообщите о проблеме!",
        "このデバイスのキャリブレーションデータが見つかりませんでした。\n\n"
        "デバイス名の照合に改善が必要な可能性があります。別のバージョンがあればそれを選ぶか、"
        "似たデバイスを選んでください。\n\n問題を報告して修正にご協力ください。",
        "Ops! Não encontramos dados de calibração para este dispositivo.\n\n"
        "Isso geralmente significa que a correspondência de nomes de dispositivos precisa melhorar. Tente "
        "selecionar outra versão, se houver, ou escolha um dispositivo semelhante.\n\n"
        "Ajude-nos a corrigir isso relatando o problema!",
        "Hoppla! Für dieses Gerät wurden keine Kalibrierdaten gefunden.\n\n"
        "Meist muss dann unser Abgleich der Gerätenamen verbessert werden. Wählen Sie, falls vorhanden, "
        "eine andere Version oder ein ähnliches Gerät.\n\nBitte helfen Sie uns, indem Sie das Problem melden!",
        "¡Vaya! No encontramos datos de calibración para este dispositivo.\n\n"
        "Normalmente significa que la búsqueda por nombre de dispositivo debe mejorar. Prueba otra versión "
        "si la hay o elige un dispositivo similar.\n\n¡Ayúdanos a corregirlo informando del problema!",
        "Oups ! Nous n'avons pas trouvé de données d'étalonnage pour cet appareil.\n\n"
        "Cela signifie généralement que la correspondance des noms d'appareils doit être améliorée. "
        "Choisissez une autre version si elle existe, ou un appareil similaire.\n\n"
        "Aidez-nous à corriger cela en signalant le problème !"],
    "setup_device_submission_failed_title": [
        "Device Submission Failed", "Не удалось отправить устройство", "デバイスの送信に失敗しました",
        "Falha no envio do dispositivo", "Übermittlung des Geräts fehlgeschlagen",
        "Error al enviar el dispositivo", "Échec de l'envoi de l'appareil"],
    "setup_device_submission_failed_message": [
        "Failed to submit device selection: {error}\n\nPlease check your internet connection and try again.",
        "Не удалось отправить выбранное устройство: {error}\n\nПроверьте подключение к интернету и попробуйте ещё раз.",
        "デバイスの選択を送信できませんでした: {error}\n\nインターネット接続を確認して、もう一度お試しください。",
        "Falha ao enviar a seleção do dispositivo: {error}\n\nVerifique sua conexão com a internet e tente novamente.",
        "Die Geräteauswahl konnte nicht übermittelt werden: {error}\n\n"
        "Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.",
        "No se pudo enviar el dispositivo elegido: {error}\n\nComprueba tu conexión a internet e inténtalo de nuevo.",
        "Impossible d'envoyer l'appareil choisi : {error}\n\nVérifiez votre connexion Internet et réessayez."],
    "setup_device_data_missing_title": [
        "Device Data Missing", "Нет данных устройства", "デバイスのデータがありません",
        "Dados do dispositivo ausentes", "Gerätedaten fehlen", "Faltan datos del dispositivo",
        "Données de l'appareil manquantes"],
    "setup_device_reset_hint": [
        "Please reset the selection and choose a different device.",
        "Сбросьте выбор и выберите другое устройство.",
        "選択をリセットして、別のデバイスを選んでください。",
        "Redefina a seleção e escolha outro dispositivo.",
        "Bitte setzen Sie die Auswahl zurück und wählen Sie ein anderes Gerät.",
        "Restablece la selección y elige otro dispositivo.",
        "Réinitialisez la sélection et choisissez un autre appareil."],
    "setup_device_calibration_failed": [
        "Could not build calibration for this device.",
        "Не удалось построить калибровку для этого устройства.",
        "このデバイスのキャリブレーションを作成できませんでした。",
        "Não foi possível criar a calibração para este dispositivo.",
        "Für dieses Gerät konnte keine Kalibrierung erstellt werden.",
        "No se pudo crear la calibración de este dispositivo.",
        "Impossible de créer l'étalonnage de cet appareil."],
    "setup_device_community_calibration_failed": [
        "Could not build calibration for this community device.",
        "Не удалось построить калибровку для этого устройства из базы сообщества.",
        "このコミュニティデバイスのキャリブレーションを作成できませんでした。",
        "Não foi possível criar a calibração para este dispositivo da comunidade.",
        "Für dieses Community-Gerät konnte keine Kalibrierung erstellt werden.",
        "No se pudo crear la calibración de este dispositivo de la comunidad.",
        "Impossible de créer l'étalonnage de cet appareil de la communauté."],
    "setup_device_reset_button": ["Reset Device", "Сбросить устройство", "デバイスをリセット",
                                  "Redefinir dispositivo", "Gerät zurücksetzen", "Restablecer dispositivo",
                                  "Réinitialiser l'appareil"],
    "setup_status_submitting_headphones": ["Submitting headphones...", "Отправка наушников...",
                                           "ヘッドホンを送信しています...", "Enviando os fones...",
                                           "Kopfhörer werden übermittelt...", "Enviando los auriculares...",
                                           "Envoi du casque..."],
    "setup_status_preparing_test": ["Preparing test...", "Подготовка теста...", "テストを準備しています...",
                                    "Preparando o teste...", "Test wird vorbereitet...", "Preparando la prueba...",
                                    "Préparation du test..."],
    "setup_summary_placeholder": [
        "Complete your selections above to see summary here.",
        "Заполните выбор выше, чтобы увидеть здесь сводку.",
        "上の項目を選ぶと、ここに概要が表示されます。",
        "Conclua as seleções acima para ver o resumo aqui.",
        "Treffen Sie oben Ihre Auswahl, um hier die Zusammenfassung zu sehen.",
        "Completa tus selecciones arriba para ver aquí el resumen.",
        "Terminez vos choix ci-dessus pour voir le récapitulatif ici."],
    "setup_button_submit_start": ["SUBMIT & START TEST", "ОТПРАВИТЬ И НАЧАТЬ ТЕСТ", "送信してテストを開始",
                                  "ENVIAR E INICIAR TESTE", "ABSENDEN & TEST STARTEN", "ENVIAR E INICIAR PRUEBA",
                                  "ENVOYER ET LANCER LE TEST"],
    "setup_summary_current": ["SETUP SUMMARY", "СВОДКА НАСТРОЙКИ", "設定の概要", "RESUMO DA CONFIGURAÇÃO",
                              "ÜBERSICHT DER EINRICHTUNG", "RESUMEN DE LA CONFIGURACIÓN", "RÉCAPITULATIF"],
    "setup_summary_confirmation": ["CONFIRMATION SUMMARY", "СВОДКА ПОДТВЕРЖДЕНИЯ", "確認の概要",
                                   "RESUMO DA CONFIRMAÇÃO", "BESTÄTIGUNG", "RESUMEN DE CONFIRMACIÓN",
                                   "RÉCAPITULATIF DE CONFIRMATION"],
    "setup_summary_newline": ["\n"] * 7,
    "setup_summary_field_name": ["Name: ", "Имя: ", "名前: ", "Nome: ", "Name: ", "Nombre: ", "Nom : "],
    "setup_summary_field_email": ["Email: ", "Эл. почта: ", "メール: ", "E-mail: ", "E-Mail: ",
                                  "Correo: ", "E-mail : "],
    "setup_summary_field_age": ["Age: ", "Возраст: ", "年齢: ", "Idade: ", "Alter: ", "Edad: ", "Âge : "],
    "setup_summary_field_gender": ["Gender: ", "Пол: ", "性別: ", "Gênero: ", "Geschlecht: ", "Género: ",
                                   "Genre : "],
    "setup_summary_field_device": ["Device: ", "Устройство: ", "デバイス: ", "Dispositivo: ", "Gerät: ",
                                   "Dispositivo: ", "Appareil : "],
    "setup_summary_field_volume": ["Volume (1kHz): ", "Громкость (1 кГц): ", "音量 (1kHz): ", "Volume (1kHz): ",
                                   "Lautstärke (1 kHz): ", "Volumen (1 kHz): ", "Volume (1 kHz) : "],
    "setup_summary_db_unit": [" dB", " дБ", " dB", " dB", " dB", " dB", " dB"],
    "setup_summary_field_status": ["Status: ", "Статус: ", "状態: ", "Status: ", "Status: ", "Estado: ",
                                   "État : "],
    "setup_status_not_entered": ["Not entered", "Не указано", "未入力", "Não informado", "Nicht eingegeben",
                                 "Sin introducir", "Non renseigné"],
    "setup_status_not_provided": ["Not provided", "Не предоставлено", "未提供", "Não fornecido", "Nicht angegeben",
                                  "No facilitado", "Non fourni"],
    "setup_status_not_specified": ["Not specified", "Не указан", "指定なし", "Não especificado",
                                   "Nicht angegeben", "Sin especificar", "Non précisé"],
    "setup_status_not_selected": ["Not selected", "Не выбрано", "未選択", "Não selecionado", "Nicht ausgewählt",
                                  "Sin seleccionar", "Non sélectionné"],
    "setup_status_create_test": ["Please create test", "Создайте тест", "テストを作成してください",
                                 "Crie o teste", "Bitte Test erstellen", "Crea la prueba", "Veuillez créer le test"],
    "setup_status_select_device": ["Please select a device", "Выберите устройство", "デバイスを選んでください",
                                   "Selecione um dispositivo", "Bitte ein Gerät auswählen", "Elige un dispositivo",
                                   "Veuillez choisir un appareil"],
    "setup_status_submit_device": ["Please submit device selection", "Отправьте выбранное устройство",
                                   "選んだデバイスを送信してください", "Envie a seleção do dispositivo",
                                   "Bitte Geräteauswahl übermitteln", "Envía el dispositivo elegido",
                                   "Veuillez envoyer l'appareil choisi"],
    "setup_status_ready": ["Ready to start test", "Готово к началу теста", "テストを開始できます",
                           "Pronto para iniciar o teste", "Bereit zum Teststart", "Listo para iniciar la prueba",
                           "Prêt à lancer le test"],
    "setup_status_submitted_locked": ["Selections submitted and locked", "Выбор отправлен и закреплён",
                                      "選択内容を送信して確定しました", "Seleções enviadas e bloqueadas",
                                      "Auswahl übermittelt und gesperrt", "Selecciones enviadas y bloqueadas",
                                      "Choix envoyés et verrouillés"],
    "profile_form_gender_prefer_not": ["Prefer not to say", "Предпочитаю не указывать", "回答しない",
                                       "Prefiro não dizer", "Keine Angabe", "Prefiero no decirlo",
                                       "Je préfère ne pas répondre"],
    "profile_form_gender_male": ["Male", "Мужской", "男性", "Masculino", "Männlich", "Masculino", "Homme"],
    "profile_form_gender_female": ["Female", "Женский", "女性", "Feminino", "Weiblich", "Femenino", "Femme"],
    "profile_form_gender_nonbinary": ["Non-binary", "Небинарный", "ノンバイナリー", "Não binário", "Nichtbinär",
                                      "No binario", "Non binaire"],
    "profile_form_gender_other": ["Other", "Другой", "その他", "Outro", "Divers", "Otro", "Autre"],
    "profile_form_create_button": ["CREATE TEST", "СОЗДАТЬ ТЕСТ", "テストを作成", "CRIAR TESTE", "TEST ERSTELLEN",
                                   "CREAR PRUEBA", "CRÉER LE TEST"],
    "profile_form_status_submit": ["Submit before proceeding", "Отправьте, прежде чем продолжить",
                                   "続ける前に送信してください", "Envie antes de continuar",
                                   "Vor dem Fortfahren absenden", "Envía antes de continuar",
                                   "Envoyez avant de continuer"],
    "profile_form_status_success": ["Test created, please proceed", "Тест создан, продолжайте",
                                    "テストを作成しました。先に進んでください", "Teste criado, continue",
                                    "Test erstellt, bitte fortfahren", "Prueba creada, continúa",
                                    "Test créé, veuillez continuer"],
    "path_calibrated_button": ["SELECT CALIBRATED", "ВЫБРАТЬ КАЛИБРОВАННЫЙ", "キャリブレーションを選択",
                               "SELECIONAR CALIBRADO", "KALIBRIERT WÄHLEN", "ELEGIR CALIBRADO",
                               "CHOISIR ÉTALONNÉ"],
    "path_express_button": ["SELECT EXPRESS", "ВЫБРАТЬ ЭКСПРЕСС", "エクスプレスを選択", "SELECIONAR EXPRESSO",
                            "EXPRESS WÄHLEN", "ELEGIR EXPRÉS", "CHOISIR EXPRESS"],
    "path_express_start": ["START TEST", "НАЧАТЬ ТЕСТ", "テストを開始", "INICIAR TESTE", "TEST STARTEN",
                           "INICIAR PRUEBA", "LANCER LE TEST"],
    "unified_confirm_device": ["CONFIRM DEVICE", "ПОДТВЕРДИТЬ УСТРОЙСТВО", "デバイスを確定",
                               "CONFIRMAR DISPOSITIVO", "GERÄT BESTÄTIGEN", "CONFIRMAR DISPOSITIVO",
                               "CONFIRMER L'APPAREIL"],
    "unified_no_device": ["No device selected", "Устройство не выбрано", "デバイスが選択されていません",
                          "Nenhum dispositivo selecionado", "Kein Gerät ausgewählt",
                          "Ningún dispositivo seleccionado", "Aucun appareil sélectionné"],
    "unified_device_confirmed": ["Device Confirmed!", "Устройство подтверждено!", "デバイスを確定しました！",
                                 "Dispositivo confirmado!", "Gerät bestätigt!", "¡Dispositivo confirmado!",
                                 "Appareil confirmé !"],
    # Results, resumes, export and the stimulus download.
    "results_error_title": ["Results Error", "Ошибка результатов", "結果エラー", "Erro nos resultados",
                            "Ergebnisfehler", "Error en los resultados", "Erreur de résultats"],
    "results_error_offline_missing_local_test": [
        "No offline results found (missing local_test_file). Please complete a test in offline mode.",
        "Офлайн-результаты не найдены (нет local_test_file). Пройдите тест в офлайн-режиме.",
        "オフラインの結果が見つかりません（local_test_file がありません）。オフラインモードでテストを完了してください。",
        "Nenhum resultado offline encontrado (local_test_file ausente). Conclua um teste no modo offline.",
        "Keine Offline-Ergebnisse gefunden (local_test_file fehlt). Bitte schließen Sie einen Test im Offline-Modus ab.",
        "No se encontraron resultados sin conexión (falta local_test_file). Complete una prueba en modo sin conexión.",
        "Aucun résultat hors ligne trouvé (local_test_file manquant). Veuillez terminer un test en mode hors ligne."],
    "results_error_offline_file_not_found": [
        "Offline results file not found: {path}", "Файл офлайн-результатов не найден: {path}",
        "オフライン結果ファイルが見つかりません: {path}", "Arquivo de resultados offline não encontrado: {path}",
        "Offline-Ergebnisdatei nicht gefunden: {path}", "No se encontró el archivo de resultados sin conexión: {path}",
        "Fichier de résultats hors ligne introuvable : {path}"],
    "results_error_offline_invalid_format": [
        "Invalid offline results file format.", "Неверный формат файла офлайн-результатов.",
        "オフライン結果ファイルの形式が無効です。", "Formato de arquivo de resultados offline inválido.",
        "Ungültiges Format der Offline-Ergebnisdatei.", "Formato de archivo de resultados sin conexión no válido.",
        "Format de fichier de résultats hors ligne non valide."],
    "results_error_offline_missing_heard_data": [
        "Offline results are missing user_heard_data.", "В офлайн-результатах нет user_heard_data.",
        "オフライン結果に user_heard_data がありません。", "Os resultados offline não contêm user_heard_data.",
        "In den Offline-Ergebnissen fehlt user_heard_data.", "A los resultados sin conexión les falta user_heard_data.",
        "Les résultats hors ligne ne contiennent pas user_heard_data."],
    "results_error_connection": [
        "Failed to load hearing test data. Please check your connection and try again.\n\nError: ",
        "Не удалось загрузить данные теста слуха. Проверьте подключение и повторите попытку.\n\nОшибка: ",
        "聴力テストのデータを読み込めませんでした。接続を確認して、もう一度お試しください。\n\nエラー: ",
        "Falha ao carregar os dados do teste auditivo. Verifique sua conexão e tente novamente.\n\nErro: ",
        "Die Hörtestdaten konnten nicht geladen werden. Bitte prüfen Sie Ihre Verbindung und versuchen Sie es erneut.\n\nFehler: ",
        "No se pudieron cargar los datos de la prueba auditiva. Compruebe su conexión e inténtelo de nuevo.\n\nError: ",
        "Impossible de charger les données du test auditif. Vérifiez votre connexion et réessayez.\n\nErreur : "],
    "results_error_server": [
        "Unable to calculate hearing level results due to a server processing error.\n\nThe raw hearing test data is available, but detailed analysis is temporarily unavailable.",
        "Не удалось рассчитать уровни слуха из-за ошибки обработки на сервере.\n\nИсходные данные теста доступны, но подробный анализ временно недоступен.",
        "サーバーの処理エラーのため、聴力レベルの結果を計算できません。\n\n聴力テストの元データは利用できますが、詳細な分析は一時的に利用できません。",
        "Não foi possível calcular os níveis auditivos devido a um erro de processamento no servidor.\n\nOs dados brutos do teste estão disponíveis, mas a análise detalhada está temporariamente indisponível.",
        "Die Hörpegel konnten wegen eines Verarbeitungsfehlers auf dem Server nicht berechnet werden.\n\nDie Rohdaten des Hörtests sind verfügbar, die detaillierte Analyse ist vorübergehend nicht verfügbar.",
        "No se pudieron calcular los niveles auditivos por un error de procesamiento del servidor.\n\nLos datos sin procesar de la prueba están disponibles, pero el análisis detallado no está disponible temporalmente.",
        "Impossible de calculer les niveaux d'audition en raison d'une erreur de traitement du serveur.\n\nLes données brutes du test sont disponibles, mais l'analyse détaillée est temporairement indisponible."],
    "results_error_analysis": [
        "Failed to load detailed hearing analysis. Please check your connection and try again.\n\nError: ",
        "Не удалось загрузить подробный анализ слуха. Проверьте подключение и повторите попытку.\n\nОшибка: ",
        "詳細な聴力分析を読み込めませんでした。接続を確認して、もう一度お試しください。\n\nエラー: ",
        "Falha ao carregar a análise auditiva detalhada. Verifique sua conexão e tente novamente.\n\nErro: ",
        "Die detaillierte Höranalyse konnte nicht geladen werden. Bitte prüfen Sie Ihre Verbindung und versuchen Sie es erneut.\n\nFehler: ",
        "No se pudo cargar el análisis auditivo detallado. Compruebe su conexión e inténtelo de nuevo.\n\nError: ",
        "Impossible de charger l'analyse auditive détaillée. Vérifiez votre connexion et réessayez.\n\nErreur : "],
    "resume_setup_checking_calibration": ["Checking calibration data...", "Проверка данных калибровки...",
                                          "キャリブレーションデータを確認しています...",
                                          "Verificando dados de calibração...", "Kalibrierungsdaten werden geprüft...",
                                          "Comprobando los datos de calibración...",
                                          "Vérification des données d'étalonnage..."],
    "resume_setup_failed_calibration": ["Failed to fetch calibration data", "Не удалось получить данные калибровки",
                                        "キャリブレーションデータを取得できませんでした",
                                        "Falha ao obter os dados de calibração",
                                        "Kalibrierungsdaten konnten nicht abgerufen werden",
                                        "No se pudieron obtener los datos de calibración",
                                        "Impossible de récupérer les données d'étalonnage"],
    "resume_setup_fetching_details": ["Fetching test details...", "Получение сведений о тесте...",
                                      "テストの詳細を取得しています...", "Obtendo detalhes do teste...",
                                      "Testdetails werden abgerufen...", "Obteniendo los detalles de la prueba...",
                                      "Récupération des détails du test..."],
    "resume_setup_failed_details": ["Failed to fetch test details", "Не удалось получить сведения о тесте",
                                    "テストの詳細を取得できませんでした", "Falha ao obter os detalhes do teste",
                                    "Testdetails konnten nicht abgerufen werden",
                                    "No se pudieron obtener los detalles de la prueba",
                                    "Impossible de récupérer les détails du test"],
    "resume_setup_fetching_arrays": ["Fetching test arrays...", "Получение массивов теста...",
                                     "テストの配列を取得しています...", "Obtendo as matrizes do teste...",
                                     "Testdaten werden abgerufen...", "Obteniendo las matrices de la prueba...",
                                     "Récupération des tableaux du test..."],
    "resume_setup_failed_arrays": ["Failed to fetch test arrays", "Не удалось получить массивы теста",
                                   "テストの配列を取得できませんでした", "Falha ao obter as matrizes do teste",
                                   "Testdaten konnten nicht abgerufen werden",
                                   "No se pudieron obtener las matrices de la prueba",
                                   "Impossible de récupérer les tableaux du test"],
    "resume_setup_restoring_state": ["Restoring test state...", "Восстановление состояния теста...",
                                     "テストの状態を復元しています...", "Restaurando o estado do teste...",
                                     "Teststatus wird wiederhergestellt...", "Restaurando el estado de la prueba...",
                                     "Restauration de l'état du test..."],
    "resume_setup_calculating_position": ["Calculating resume position...", "Вычисление позиции продолжения...",
                                          "再開位置を計算しています...", "Calculando a posição de retomada...",
                                          "Fortsetzungsposition wird berechnet...",
                                          "Calculando la posición de reanudación...",
                                          "Calcul de la position de reprise..."],
    "resume_setup_initializing_engine": ["Initializing test engine...", "Инициализация движка теста...",
                                         "テストエンジンを初期化しています...", "Inicializando o mecanismo do teste...",
                                         "Test-Engine wird initialisiert...", "Inicializando el motor de la prueba...",
                                         "Initialisation du moteur de test..."],
    "resume_setup_ready": ["Ready to continue!", "Можно продолжать!", "続行する準備ができました！",
                           "Pronto para continuar!", "Bereit zum Fortfahren!", "¡Listo para continuar!",
                           "Prêt à continuer !"],
    "editor_export_title": ["Export Hearing Test", "Экспорт теста слуха", "聴力テストのエクスポート",
                            "Exportar teste auditivo", "Hörtest exportieren", "Exportar prueba auditiva",
                            "Exporter le test auditif"],
    "editor_export_confirm": [
        "You are about to export your hearing test results to your local machine at this location:\n\n{path}\n\nThis allows ONYR Studio to use your test results for professional-grade hearing correction and sound personalization on speakers and headphones.\n\nDo you want to proceed?",
        "Вы собираетесь экспортировать результаты теста слуха на этот компьютер в папку:\n\n{path}\n\nЭто позволит ONYR Studio использовать ваши результаты для профессиональной коррекции слуха и персонализации звука в колонках и наушниках.\n\nПродолжить?",
        "聴力テストの結果を次の場所にエクスポートします:\n\n{path}\n\nこれにより、ONYR Studio がテスト結果を使って、スピーカーとヘッドホンでプロ品質の聴覚補正とサウンドのパーソナライズを行えます。\n\n続行しますか？",
        "Você está prestes a exportar os resultados do seu teste auditivo para este local no seu computador:\n\n{path}\n\nIsso permite que o ONYR Studio use seus resultados para correção auditiva profissional e personalização do som em alto-falantes e fones de ouvido.\n\nDeseja continuar?",
        "Sie exportieren Ihre Hörtestergebnisse auf diesen Rechner an folgenden Ort:\n\n{path}\n\nDamit kann ONYR Studio Ihre Ergebnisse für professionelle Hörkorrektur und Klangpersonalisierung auf Lautsprechern und Kopfhörern nutzen.\n\nMöchten Sie fortfahren?",
        "Va a exportar los resultados de su prueba auditiva a este equipo, en esta ubicación:\n\n{path}\n\nAsí ONYR Studio podrá usar sus resultados para una corrección auditiva profesional y la personalización del sonido en altavoces y auriculares.\n\n¿Desea continuar?",
        "Vous allez exporter les résultats de votre test auditif sur cet ordinateur, à cet emplacement :\n\n{path}\n\nONYR Studio pourra ainsi utiliser vos résultats pour une correction auditive professionnelle et la personnalisation du son sur enceintes et casques.\n\nVoulez-vous continuer ?"],
    "editor_export_button": ["Export", "Экспорт", "エクスポート", "Exportar", "Exportieren", "Exportar", "Exporter"],
    "editor_cancel_button": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "editor_export_failed_title": ["Export Failed", "Ошибка экспорта", "エクスポートに失敗しました",
                                   "Falha na exportação", "Export fehlgeschlagen", "Error de exportación",
                                   "Échec de l'exportation"],
    "editor_export_create_directory_failed": [
        "Unable to create export directory:\n{path}", "Не удалось создать папку экспорта:\n{path}",
        "エクスポート先フォルダーを作成できません:\n{path}", "Não foi possível criar a pasta de exportação:\n{path}",
        "Der Exportordner konnte nicht erstellt werden:\n{path}", "No se pudo crear la carpeta de exportación:\n{path}",
        "Impossible de créer le dossier d'exportation :\n{path}"],
    "editor_export_notice_title": ["Export Notice", "Уведомление об экспорте", "エクスポートのお知らせ",
                                   "Aviso de exportação", "Exporthinweis", "Aviso de exportación",
                                   "Avis d'exportation"],
    "editor_already_exported": [
        "Test '{name}' has already been exported to ONYR Studio.", "Тест «{name}» уже экспортирован в ONYR Studio.",
        "テスト「{name}」はすでに ONYR Studio にエクスポートされています。",
        "O teste '{name}' já foi exportado para o ONYR Studio.", "Der Test „{name}“ wurde bereits nach ONYR Studio exportiert.",
        "La prueba '{name}' ya se exportó a ONYR Studio.", "Le test « {name} » a déjà été exporté vers ONYR Studio."],
    "editor_export_failed_message": [
        "Failed to export test '{name}'. Please try again.", "Не удалось экспортировать тест «{name}». Повторите попытку.",
        "テスト「{name}」をエクスポートできませんでした。もう一度お試しください。",
        "Falha ao exportar o teste '{name}'. Tente novamente.",
        "Der Test „{name}“ konnte nicht exportiert werden. Bitte versuchen Sie es erneut.",
        "No se pudo exportar la prueba '{name}'. Inténtelo de nuevo.",
        "Impossible d'exporter le test « {name} ». Veuillez réessayer."],
    "editor_ok_button": ["OK", "ОК", "OK", "OK", "OK", "Aceptar", "OK"],
    "editor_success_title": ["Success", "Готово", "成功", "Sucesso", "Erfolg", "Éxito", "Succès"],
    "editor_export_success": [
        "Test '{name}' has been successfully exported to ONYR Studio.\n\nSaved to:\n{path}",
        "Тест «{name}» успешно экспортирован в ONYR Studio.\n\nСохранено в:\n{path}",
        "テスト「{name}」を ONYR Studio にエクスポートしました。\n\n保存先:\n{path}",
        "O teste '{name}' foi exportado para o ONYR Studio.\n\nSalvo em:\n{path}",
        "Der Test „{name}“ wurde erfolgreich nach ONYR Studio exportiert.\n\nGespeichert unter:\n{path}",
        "La prueba '{name}' se exportó correctamente a ONYR Studio.\n\nGuardada en:\n{path}",
        "Le test « {name} » a bien été exporté vers ONYR Studio.\n\nEnregistré dans :\n{path}"],
    "sample_download_failed": ["Download failed: {error}", "Ошибка загрузки: {error}", "ダウンロードに失敗しました: {error}",
                               "Falha no download: {error}", "Download fehlgeschlagen: {error}",
                               "Error en la descarga: {error}", "Échec du téléchargement : {error}"],
    # The offer of the optional high-rate stimulus sets and its download.
    "sample_download_title": ["Additional Audio Samples", "Дополнительные звуковые образцы", "追加のオーディオサンプル",
                              "Amostras de áudio adicionais", "Zusätzliche Audio-Samples",
                              "Muestras de audio adicionales", "Échantillons audio supplémentaires"],
    "sample_download_message": [
        "Download the optional 96kHz and 192kHz audio sample sets if your audio system uses either of those sample "
        "rates.",
        "Загрузите дополнительные наборы образцов 96 кГц и 192 кГц, если ваша аудиосистема использует одну из этих "
        "частот дискретизации.",
        "オーディオシステムが 96kHz または 192kHz のサンプルレートを使用する場合は、追加のサンプルセットをダウンロードしてください。",
        "Baixe os conjuntos opcionais de amostras de 96kHz e 192kHz se o seu sistema de áudio usar uma dessas taxas "
        "de amostragem.",
        "Laden Sie die optionalen Sample-Sets für 96 kHz und 192 kHz herunter, wenn Ihr Audiosystem eine dieser "
        "Abtastraten verwendet.",
        "Descarga los conjuntos opcionales de muestras de 96kHz y 192kHz si tu sistema de audio usa alguna de esas "
        "frecuencias de muestreo.",
        "Téléchargez les jeux d'échantillons facultatifs en 96 kHz et 192 kHz si votre système audio utilise l'une de "
        "ces fréquences d'échantillonnage."],
    "sample_download_size": ["Download size: ~1.1 GB", "Размер загрузки: ~1,1 ГБ", "ダウンロードサイズ: 約 1.1 GB",
                             "Tamanho do download: ~1,1 GB", "Downloadgröße: ca. 1,1 GB",
                             "Tamaño de la descarga: ~1,1 GB", "Taille du téléchargement : ~1,1 Go"],
    "sample_download_button": ["Download", "Загрузить", "ダウンロード", "Baixar", "Herunterladen", "Descargar",
                               "Télécharger"],
    "sample_download_later_button": ["Later", "Позже", "後で", "Depois", "Später", "Más tarde", "Plus tard"],
    "sample_download_starting": ["Starting download...", "Начинаем загрузку...", "ダウンロードを開始しています...",
                                 "Iniciando o download...", "Download wird gestartet...", "Iniciando la descarga...",
                                 "Démarrage du téléchargement..."],
    "sample_download_progress": ["Downloading... {percent}%", "Загрузка... {percent}%", "ダウンロード中... {percent}%",
                                 "Baixando... {percent}%", "Wird heruntergeladen... {percent}%",
                                 "Descargando... {percent}%", "Téléchargement... {percent} %"],
    "sample_download_complete": ["Download complete!", "Загрузка завершена!", "ダウンロードが完了しました!",
                                 "Download concluído!", "Download abgeschlossen!", "¡Descarga completada!",
                                 "Téléchargement terminé !"],
    "sample_download_retry_button": ["Retry", "Повторить", "再試行", "Tentar novamente", "Erneut versuchen",
                                     "Reintentar", "Réessayer"],
    # The reminder shown when the results follow a test.
    "results_volume_reminder_title": ["Safety reminder", "Напоминание о безопасности", "安全のためのお知らせ",
                                      "Lembrete de segurança", "Sicherheitshinweis", "Recordatorio de seguridad",
                                      "Rappel de sécurité"],
    "results_volume_reminder_message": [
        "Turn your system or headphone volume back to your normal listening level. If you enabled Do Not Disturb for "
        "the test, you can turn it off now.",
        "Верните громкость системы или наушников к привычному уровню прослушивания. Если вы включили режим «Не "
        "беспокоить» для теста, его можно выключить.",
        "システムまたはヘッドホンの音量を普段の聴取レベルに戻してください。テストのためにおやすみモードをオンにした場合は、今オフにできます。",
        "Volte o volume do sistema ou dos fones ao seu nível normal de audição. Se você ativou o Não Perturbe para o "
        "teste, já pode desativá-lo.",
        "Stellen Sie die System- oder Kopfhörerlautstärke wieder auf Ihre gewohnte Hörlautstärke. Wenn Sie für den "
        "Test „Nicht stören“ aktiviert haben, können Sie es jetzt ausschalten.",
        "Vuelve a poner el volumen del sistema o de los auriculares en tu nivel de escucha habitual. Si activaste No "
        "molestar para la prueba, ya puedes desactivarlo.",
        "Remettez le volume du système ou du casque à votre niveau d'écoute habituel. Si vous avez activé Ne pas "
        "déranger pour le test, vous pouvez le désactiver maintenant."],
}

# The hearing-profile browser, its drive value and the response graph.
PROFILE_ROWS = {
    "convo_target_short": ["TARGET", "ЦЕЛЬ", "ターゲット", "ALVO", "ZIEL", "OBJETIVO", "CIBLE"],
    "convo_filter_short": ["FILTER", "ФИЛЬТР", "フィルター", "FILTRO", "FILTER", "FILTRO", "FILTRE"],
    "convo_hearing_test_short": ["TEST", "ТЕСТ", "テスト", "TESTE", "TEST", "PRUEBA", "TEST"],
    "graph_left_channel": ["L", "Л", "L", "E", "L", "I", "G"],
    "graph_right_channel": ["R", "П", "R", "D", "R", "D", "D"],
    "graph_settings_tooltip": ["Graph settings", "Настройки графика", "グラフの設定", "Configurações do gráfico",
                               "Diagrammeinstellungen", "Ajustes del gráfico", "Réglages du graphique"],
    "graph_view_chip_tooltip": ["Show the next graph view", "Показать следующий вид графика",
                                "次のグラフ表示に切り替え", "Mostrar a próxima vista do gráfico",
                                "Nächste Diagrammansicht zeigen", "Mostrar la siguiente vista del gráfico",
                                "Afficher la vue suivante du graphique"],
    "profile_browser_title": ["Hearing Profiles", "Профили слуха", "聴覚プロファイル", "Perfis auditivos",
                              "Hörprofile", "Perfiles auditivos", "Profils auditifs"],
    "profile_browser_load": ["LOAD", "ЗАГРУЗИТЬ", "読み込む", "CARREGAR", "LADEN", "CARGAR", "CHARGER"],
    "profile_browser_search_label": ["Search", "Поиск", "検索", "Buscar", "Suche", "Buscar", "Recherche"],
    "profile_browser_search_placeholder": ["Name or folder", "Имя или папка", "名前またはフォルダー",
                                           "Nome ou pasta", "Name oder Ordner", "Nombre o carpeta",
                                           "Nom ou dossier"],
    "profile_browser_factory": ["FACTORY", "ЗАВОДСКИЕ", "ファクトリー", "FÁBRICA", "WERK", "FÁBRICA", "USINE"],
    "profile_browser_user": ["USER", "ПОЛЬЗОВАТЕЛЬ", "ユーザー", "USUÁRIO", "BENUTZER", "USUARIO", "UTILISATEUR"],
    "profile_browser_server": ["SERVER", "СЕРВЕР", "サーバー", "SERVIDOR", "SERVER", "SERVIDOR", "SERVEUR"],
    "profile_browser_average": ["AVERAGE", "СРЕДНИЙ", "平均", "MÉDIO", "DURCHSCHNITT", "PROMEDIO", "MOYEN"],
    "profile_browser_rename": ["RENAME", "ПЕРЕИМЕНОВАТЬ", "名前変更", "RENOMEAR", "UMBENENNEN", "RENOMBRAR",
                               "RENOMMER"],
    "profile_browser_delete": ["DELETE", "УДАЛИТЬ", "削除", "EXCLUIR", "LÖSCHEN", "ELIMINAR", "SUPPRIMER"],
    "profile_browser_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "profile_browser_refresh_presets": ["REFRESH {count} PRESETS", "ОБНОВИТЬ ПРЕСЕТЫ: {count}",
                                        "プリセット{count}件を更新", "ATUALIZAR {count} PRESETS",
                                        "{count} PRESETS AKTUALISIEREN", "ACTUALIZAR {count} PRESETS",
                                        "ACTUALISER {count} PRESETS"],
    "profile_browser_refresh_presets_tooltip": [
        "Rewrite the presets built from this profile with its cleaned values",
        "Переписать пресеты этого профиля с очищенными значениями",
        "このプロファイルから作ったプリセットをクリーンな値で書き直します",
        "Regravar os presets criados a partir deste perfil com os valores limpos",
        "Die aus diesem Profil erstellten Presets mit den bereinigten Werten neu schreiben",
        "Reescribir los presets creados con este perfil con sus valores depurados",
        "Réécrire les presets créés à partir de ce profil avec ses valeurs nettoyées"],
    "profile_browser_drive_db_label": ["Drive dB", "Драйв, дБ", "ドライブ dB", "Drive dB", "Drive dB", "Drive dB",
                                       "Drive dB"],
    "profile_browser_profile_1": ["Profile 1", "Профиль 1", "プロファイル 1", "Perfil 1", "Profil 1", "Perfil 1",
                                  "Profil 1"],
    "profile_browser_profile_2": ["Profile 2", "Профиль 2", "プロファイル 2", "Perfil 2", "Profil 2", "Perfil 2",
                                  "Profil 2"],
    "profile_browser_source": ["Source", "Источник", "ソース", "Origem", "Quelle", "Origen", "Source"],
    "profile_browser_name": ["Name", "Имя", "名前", "Nome", "Name", "Nombre", "Nom"],
    "profile_browser_location": ["Location", "Расположение", "場所", "Local", "Ort", "Ubicación", "Emplacement"],
    "tooltip_profile_browser_drive_refresh": [
        "Refresh the drive values of your hearing tests from the server",
        "Обновить значения драйва ваших тестов слуха с сервера", "聴力テストのドライブ値をサーバーから更新",
        "Atualizar do servidor os valores de drive dos seus testes auditivos",
        "Drive-Werte Ihrer Hörtests vom Server aktualisieren",
        "Actualizar desde el servidor los valores de drive de tus pruebas auditivas",
        "Actualiser depuis le serveur les valeurs de drive de vos tests auditifs"],
    "tooltip_profile_browser_drive_reset": [
        "Reset the drive to the value recommended for this test", "Сбросить драйв к рекомендованному значению",
        "ドライブをこのテストの推奨値に戻す", "Redefinir o drive para o valor recomendado deste teste",
        "Drive auf den für diesen Test empfohlenen Wert zurücksetzen",
        "Restablecer el drive al valor recomendado para esta prueba",
        "Rétablir le drive à la valeur recommandée pour ce test"],
    "tooltip_profile_browser_drive_db": [
        "Drive of the selected hearing profile, 0.0 to 20.0 dB",
        "Драйв выбранного профиля слуха, от 0,0 до 20,0 дБ", "選択した聴覚プロファイルのドライブ（0.0〜20.0 dB）",
        "Drive do perfil auditivo selecionado, de 0,0 a 20,0 dB",
        "Drive des gewählten Hörprofils, 0,0 bis 20,0 dB",
        "Drive del perfil auditivo seleccionado, de 0,0 a 20,0 dB",
        "Drive du profil auditif sélectionné, de 0,0 à 20,0 dB"],
    "profile_browser_drive_db_title": ["Drive dB", "Драйв, дБ", "ドライブ dB", "Drive dB", "Drive dB", "Drive dB",
                                       "Drive dB"],
    "profile_browser_drive_db_invalid_message": [
        "Enter a numeric drive value between 0.0 and 20.0 dB.",
        "Введите числовое значение драйва от 0,0 до 20,0 дБ.", "0.0〜20.0 dB の数値でドライブを入力してください。",
        "Digite um valor numérico de drive entre 0,0 e 20,0 dB.",
        "Geben Sie einen Drive-Wert zwischen 0,0 und 20,0 dB ein.",
        "Introduce un valor numérico de drive entre 0,0 y 20,0 dB.",
        "Saisissez une valeur de drive numérique entre 0,0 et 20,0 dB."],
    "profile_browser_drive_db_range_message": [
        "Drive dB must be between 0.0 and 20.0.", "Драйв должен быть от 0,0 до 20,0 дБ.",
        "ドライブは 0.0〜20.0 dB の範囲で指定してください。", "O drive deve estar entre 0,0 e 20,0 dB.",
        "Drive muss zwischen 0,0 und 20,0 dB liegen.", "El drive debe estar entre 0,0 y 20,0 dB.",
        "Le drive doit être compris entre 0,0 et 20,0 dB."],
    "profile_browser_drive_db_server_error_message": [
        "Unable to update the server hearing test drive value.",
        "Не удалось обновить значение драйва теста слуха на сервере.",
        "サーバー上の聴力テストのドライブ値を更新できませんでした。",
        "Não foi possível atualizar o drive do teste auditivo no servidor.",
        "Der Drive-Wert des Hörtests auf dem Server konnte nicht aktualisiert werden.",
        "No se pudo actualizar el drive de la prueba auditiva en el servidor.",
        "Impossible de mettre à jour le drive du test auditif sur le serveur."],
    "profile_browser_drive_db_server_detail_prefix": ["Server message:", "Сообщение сервера:", "サーバーのメッセージ:",
                                                      "Mensagem do servidor:", "Meldung des Servers:",
                                                      "Mensaje del servidor:", "Message du serveur :"],
    "profile_browser_drive_db_local_error_message": [
        "Unable to update the local hearing test drive value.",
        "Не удалось обновить значение драйва локального теста слуха.",
        "ローカルの聴力テストのドライブ値を更新できませんでした。",
        "Não foi possível atualizar o drive do teste auditivo local.",
        "Der Drive-Wert des lokalen Hörtests konnte nicht aktualisiert werden.",
        "No se pudo actualizar el drive de la prueba auditiva local.",
        "Impossible de mettre à jour le drive du test auditif local."],
    "profile_browser_drive_refresh_failed_title": ["Refresh Failed", "Обновление не удалось", "更新に失敗しました",
                                                   "Falha na atualização", "Aktualisierung fehlgeschlagen",
                                                   "Error al actualizar", "Échec de l'actualisation"],
    "profile_browser_drive_refresh_fetch_error_message": [
        "Unable to fetch hearing tests from the server.", "Не удалось получить тесты слуха с сервера.",
        "サーバーから聴力テストを取得できませんでした。", "Não foi possível obter os testes auditivos do servidor.",
        "Hörtests konnten nicht vom Server geladen werden.",
        "No se pudieron obtener las pruebas auditivas del servidor.",
        "Impossible de récupérer les tests auditifs depuis le serveur."],
    "profile_browser_drive_refresh_cache_error_message": [
        "Unable to update the local drive cache for server profiles.",
        "Не удалось обновить локальный кэш драйва серверных профилей.",
        "サーバープロファイルのローカルのドライブキャッシュを更新できませんでした。",
        "Não foi possível atualizar o cache local de drive dos perfis do servidor.",
        "Der lokale Drive-Zwischenspeicher der Serverprofile konnte nicht aktualisiert werden.",
        "No se pudo actualizar la caché local de drive de los perfiles del servidor.",
        "Impossible de mettre à jour le cache local de drive des profils du serveur."],
    "profile_browser_drive_refresh_failed_message": [
        "Unable to refresh hearing profile drive values from the server.",
        "Не удалось обновить значения драйва профилей слуха с сервера.",
        "サーバーから聴覚プロファイルのドライブ値を更新できませんでした。",
        "Não foi possível atualizar do servidor os valores de drive dos perfis auditivos.",
        "Drive-Werte der Hörprofile konnten nicht vom Server aktualisiert werden.",
        "No se pudieron actualizar desde el servidor los valores de drive de los perfiles auditivos.",
        "Impossible d'actualiser depuis le serveur les valeurs de drive des profils auditifs."],
    "profile_browser_rename_title": ["Rename Hearing Test", "Переименовать тест слуха", "聴力テストの名前を変更",
                                     "Renomear teste auditivo", "Hörtest umbenennen", "Renombrar prueba auditiva",
                                     "Renommer le test auditif"],
    "profile_browser_rename_prompt": ["Enter a new name for", "Введите новое имя для", "新しい名前を入力:",
                                      "Digite um novo nome para", "Neuen Namen eingeben für",
                                      "Introduce un nombre nuevo para", "Saisissez un nouveau nom pour"],
    "profile_browser_rename_label": ["New name:", "Новое имя:", "新しい名前:", "Novo nome:", "Neuer Name:",
                                     "Nombre nuevo:", "Nouveau nom :"],
    "profile_browser_delete_title": ["Delete Hearing Test", "Удалить тест слуха", "聴力テストを削除",
                                     "Excluir teste auditivo", "Hörtest löschen", "Eliminar prueba auditiva",
                                     "Supprimer le test auditif"],
    "profile_browser_delete_confirm": ["Are you sure you want to delete", "Вы уверены, что хотите удалить",
                                       "削除してもよろしいですか:", "Tem certeza de que deseja excluir",
                                       "Möchten Sie wirklich löschen:", "¿Seguro que quieres eliminar",
                                       "Voulez-vous vraiment supprimer"],
    "profile_browser_delete_warning": [
        "This will delete the hearing test on the server and remove the local profile.",
        "Тест слуха будет удалён на сервере, а локальный профиль — удалён.",
        "サーバー上の聴力テストが削除され、ローカルのプロファイルも削除されます。",
        "Isso excluirá o teste auditivo no servidor e removerá o perfil local.",
        "Der Hörtest wird auf dem Server gelöscht und das lokale Profil entfernt.",
        "Esto eliminará la prueba auditiva del servidor y quitará el perfil local.",
        "Le test auditif sera supprimé du serveur et le profil local retiré."],
    "profile_browser_delete_success_title": ["Profile Deleted", "Профиль удалён", "プロファイルを削除しました",
                                             "Perfil excluído", "Profil gelöscht", "Perfil eliminado",
                                             "Profil supprimé"],
    "profile_browser_delete_success_message": [
        "The hearing test profile has been deleted successfully.", "Профиль теста слуха успешно удалён.",
        "聴力テストのプロファイルを削除しました。", "O perfil do teste auditivo foi excluído com sucesso.",
        "Das Hörtestprofil wurde gelöscht.", "El perfil de la prueba auditiva se ha eliminado correctamente.",
        "Le profil du test auditif a bien été supprimé."],
    "profile_browser_delete_error_title": ["Delete Failed", "Удаление не удалось", "削除に失敗しました",
                                           "Falha ao excluir", "Löschen fehlgeschlagen", "Error al eliminar",
                                           "Échec de la suppression"],
    "profile_browser_delete_error_message": [
        "Failed to delete the hearing test profile. Please try again.",
        "Не удалось удалить профиль теста слуха. Попробуйте ещё раз.",
        "聴力テストのプロファイルを削除できませんでした。もう一度お試しください。",
        "Não foi possível excluir o perfil do teste auditivo. Tente novamente.",
        "Das Hörtestprofil konnte nicht gelöscht werden. Bitte erneut versuchen.",
        "No se pudo eliminar el perfil de la prueba auditiva. Inténtalo de nuevo.",
        "Impossible de supprimer le profil du test auditif. Veuillez réessayer."],
    "profile_controls_correction": ["HEARING CORRECTION", "КОРРЕКЦИЯ СЛУХА", "聴覚補正", "CORREÇÃO AUDITIVA",
                                    "HÖRKORREKTUR", "CORRECCIÓN AUDITIVA", "CORRECTION AUDITIVE"],
    "profile_controls_dual_profile": ["TWO PROFILES", "ДВА ПРОФИЛЯ", "2つのプロファイル", "DOIS PERFIS",
                                      "ZWEI PROFILE", "DOS PERFILES", "DEUX PROFILS"],
    "profile_controls_browse": ["PROFILES", "ПРОФИЛИ", "プロファイル", "PERFIS", "PROFILE", "PERFILES", "PROFILS"],
    "profile_controls_blend": ["Blend of the two profiles", "Смешение двух профилей", "2つのプロファイルのブレンド",
                               "Mistura dos dois perfis", "Mischung der beiden Profile",
                               "Mezcla de los dos perfiles", "Mélange des deux profils"],
}

SETUP_VIEW_ROWS = {
    # The setup view's slides, the quick flow, guided matching, the checklist and the sound check.
    "setup_section1_title": ["1. CREATE A NEW TEST", "1. СОЗДАЙТЕ НОВЫЙ ТЕСТ", "1. 新しいテストを作成", "1. CRIE UM NOVO TESTE",
                             "1. NEUEN TEST ERSTELLEN", "1. CREA UNA NUEVA PRUEBA", "1. CRÉER UN NOUVEAU TEST"],
    "setup_section2_title": ["2. SET YOUR VOLUME", "2. НАСТРОЙТЕ ГРОМКОСТЬ", "2. 音量を設定", "2. AJUSTE O VOLUME",
                             "2. LAUTSTÄRKE EINSTELLEN", "2. AJUSTA EL VOLUMEN", "2. RÉGLEZ LE VOLUME"],
    "setup_section3_title": ["3. SELECT YOUR DEVICE", "3. ВЫБЕРИТЕ УСТРОЙСТВО", "3. デバイスを選択",
                             "3. SELECIONE O DISPOSITIVO", "3. GERÄT AUSWÄHLEN", "3. SELECCIONA TU DISPOSITIVO",
                             "3. CHOISISSEZ VOTRE APPAREIL"],
    "setup_section5_title": ["5. SUBMIT YOUR SETUP", "5. ОТПРАВЬТЕ НАСТРОЙКИ", "5. 設定を送信", "5. ENVIE A CONFIGURAÇÃO",
                             "5. EINRICHTUNG ABSENDEN", "5. ENVÍA TU CONFIGURACIÓN", "5. ENVOYEZ VOTRE CONFIGURATION"],
    "setup_card_your_details": ["Your details", "Ваши данные", "あなたの情報", "Seus dados", "Ihre Angaben", "Tus datos",
                                "Vos informations"],
    "setup_card_volume_bluetooth": ["Volume setup: calibrated Bluetooth", "Громкость: калиброванный Bluetooth",
                                    "音量設定: キャリブレーション済みBluetooth", "Volume: Bluetooth calibrado",
                                    "Lautstärke: kalibriertes Bluetooth", "Volumen: Bluetooth calibrado",
                                    "Volume : Bluetooth étalonné"],
    "setup_card_volume_bluetooth_text": [
        "If you are using a calibrated Bluetooth device, set system volume to 100% and ensure all DSP effects "
        "(EQ, spatial audio, head tracking) are OFF.",
        "Если вы используете калиброванное Bluetooth-устройство, установите системную громкость на 100% и "
        "выключите все эффекты (эквалайзер, пространственный звук, отслеживание головы).",
        "キャリブレーション済みのBluetoothデバイスを使う場合は、システム音量を100%にし、すべてのDSP効果"
        "（EQ、空間オーディオ、ヘッドトラッキング）をオフにしてください。",
        "Se você usa um dispositivo Bluetooth calibrado, ajuste o volume do sistema para 100% e desligue todos os "
        "efeitos (EQ, áudio espacial, rastreamento de cabeça).",
        "Wenn Sie ein kalibriertes Bluetooth-Gerät verwenden, stellen Sie die Systemlautstärke auf 100% und schalten "
        "Sie alle Effekte (EQ, 3D-Audio, Kopfverfolgung) AUS.",
        "Si usas un dispositivo Bluetooth calibrado, pon el volumen del sistema al 100% y desactiva todos los efectos "
        "(EQ, audio espacial, seguimiento de cabeza).",
        "Si vous utilisez un appareil Bluetooth étalonné, réglez le volume système à 100% et désactivez tous les "
        "effets (EQ, audio spatial, suivi de la tête)."],
    "setup_card_volume_other": ["Volume guidance: other devices", "Громкость: другие устройства", "音量の目安: その他のデバイス",
                                "Volume: outros dispositivos", "Lautstärke: andere Geräte", "Volumen: otros dispositivos",
                                "Volume : autres appareils"],
    "setup_card_volume_other_text": [
        "For wired or uncalibrated Bluetooth devices, we assume a reference volume. If this estimate is off, results "
        "may need scaling later.",
        "Для проводных и некалиброванных Bluetooth-устройств мы принимаем опорную громкость. Если оценка неточна, "
        "результаты может понадобиться масштабировать.",
        "有線または未キャリブレーションのBluetoothデバイスでは基準音量を仮定します。推定がずれている場合、"
        "結果の補正が必要になることがあります。",
        "Para dispositivos com fio ou Bluetooth não calibrados, assumimos um volume de referência. Se a estimativa "
        "estiver errada, os resultados podem precisar de ajuste.",
        "Für kabelgebundene oder nicht kalibrierte Bluetooth-Geräte nehmen wir eine Referenzlautstärke an. Weicht "
        "sie ab, müssen die Ergebnisse später skaliert werden.",
        "Para dispositivos con cable o Bluetooth sin calibrar, suponemos un volumen de referencia. Si la estimación "
        "falla, puede que haya que escalar los resultados.",
        "Pour les appareils filaires ou Bluetooth non étalonnés, nous supposons un volume de référence. Si "
        "l'estimation est fausse, les résultats devront peut-être être ajustés."],
    "setup_card_select_device": ["Select your headphones or earbuds", "Выберите наушники", "ヘッドホンまたはイヤホンを選択",
                                 "Selecione seus fones", "Kopfhörer oder Earbuds auswählen",
                                 "Selecciona tus auriculares", "Choisissez votre casque ou vos écouteurs"],
    "setup_card_frequency_response": ["Device Frequency Response", "АЧХ устройства", "デバイスの周波数特性",
                                      "Resposta de frequência do dispositivo", "Frequenzgang des Geräts",
                                      "Respuesta en frecuencia del dispositivo", "Réponse en fréquence de l'appareil"],
    "setup_card_submit_test": ["Submit and start the test", "Отправить и начать тест", "送信してテストを開始",
                               "Enviar e iniciar o teste", "Absenden und Test starten", "Enviar e iniciar la prueba",
                               "Envoyer et démarrer le test"],
    "setup_error_device_not_recognized": ["Device Not Recognized", "Устройство не распознано", "デバイスを認識できません",
                                          "Dispositivo não reconhecido", "Gerät nicht erkannt",
                                          "Dispositivo no reconocido", "Appareil non reconnu"],
    "setup_error_test_required": [
        "Please create test\n\nPlease complete the profile form above and submit it first to create your test.",
        "Создайте тест\n\nСначала заполните форму профиля выше и отправьте её, чтобы создать тест.",
        "テストを作成してください\n\n先に上のプロフィールフォームを入力して送信し、テストを作成してください。",
        "Crie o teste\n\nPreencha o formulário de perfil acima e envie-o primeiro para criar o seu teste.",
        "Bitte Test erstellen\n\nFüllen Sie zuerst das Profilformular oben aus und senden Sie es ab, um Ihren Test "
        "zu erstellen.",
        "Crea la prueba\n\nCompleta primero el formulario de perfil de arriba y envíalo para crear tu prueba.",
        "Créez le test\n\nRemplissez d'abord le formulaire de profil ci-dessus et envoyez-le pour créer votre test."],
    "setup_deeplink_missing_title": ["Headphone response not found", "Характеристика наушников не найдена",
                                     "ヘッドホンの特性が見つかりません", "Resposta do fone não encontrada",
                                     "Kopfhörerkurve nicht gefunden", "Respuesta del auricular no encontrada",
                                     "Réponse du casque introuvable"],
    "setup_deeplink_missing_message": [
        "The headphone from the link is not in your account. Choose a device below.",
        "Наушников из ссылки нет в вашем аккаунте. Выберите устройство ниже.",
        "リンクのヘッドホンはあなたのアカウントにありません。下でデバイスを選んでください。",
        "O fone do link não está na sua conta. Escolha um dispositivo abaixo.",
        "Der Kopfhörer aus dem Link ist nicht in Ihrem Konto. Wählen Sie unten ein Gerät.",
        "El auricular del enlace no está en tu cuenta. Elige un dispositivo abajo.",
        "Le casque du lien n'est pas dans votre compte. Choisissez un appareil ci-dessous."],
    "setup_status_creating_test": ["Creating test...", "Создание теста...", "テストを作成しています...", "Criando teste...",
                                   "Test wird erstellt...", "Creando prueba...", "Création du test..."],
    "setup_error_test_preparing": [
        "Your test is still being prepared. Please wait a moment and try again.",
        "Ваш тест ещё готовится. Подождите немного и попробуйте снова.",
        "テストはまだ準備中です。少し待ってからもう一度お試しください。",
        "Seu teste ainda está sendo preparado. Aguarde um momento e tente novamente.",
        "Ihr Test wird noch vorbereitet. Bitte warten Sie einen Moment und versuchen Sie es erneut.",
        "Tu prueba aún se está preparando. Espera un momento y vuelve a intentarlo.",
        "Votre test est encore en préparation. Patientez un instant et réessayez."],
    "frequency_response_title": ["FREQUENCY RESPONSE", "АЧХ", "周波数特性", "RESPOSTA DE FREQUÊNCIA", "FREQUENZGANG",
                                 "RESPUESTA EN FRECUENCIA", "RÉPONSE EN FRÉQUENCE"],
    "profile_form_possible_matches": ['Possible matches for "{query}"', 'Возможные совпадения для "{query}"',
                                      '"{query}" の候補', 'Possíveis correspondências para "{query}"',
                                      'Mögliche Treffer für "{query}"', 'Posibles coincidencias para "{query}"',
                                      'Correspondances possibles pour "{query}"'],
    "profile_form_no_matches_found": ['No matches found for "{query}"', 'Нет совпадений для "{query}"',
                                      '"{query}" に一致するものはありません', 'Nenhuma correspondência para "{query}"',
                                      'Keine Treffer für "{query}"', 'No hay coincidencias para "{query}"',
                                      'Aucune correspondance pour "{query}"'],
    "profile_form_no_device_entered": ["No device entered", "Устройство не указано", "デバイスが入力されていません",
                                       "Nenhum dispositivo informado", "Kein Gerät eingegeben",
                                       "No se ha introducido ningún dispositivo", "Aucun appareil saisi"],
    "profile_form_ready_continue": ["Ready to continue.", "Можно продолжать.", "続行できます。", "Pronto para continuar.",
                                    "Bereit zum Fortfahren.", "Listo para continuar.", "Prêt à continuer."],
    "audio_setup_checklist_title": ["Audio setup checklist", "Проверка звука", "オーディオ設定チェックリスト",
                                    "Checklist de áudio", "Audio-Checkliste", "Lista de comprobación de audio",
                                    "Liste de contrôle audio"],
    "audio_setup_checklist_body": [
        "Before sound check, quickly confirm these listening conditions.",
        "Перед проверкой звука подтвердите условия прослушивания.",
        "サウンドチェックの前に、次の聴取条件を確認してください。",
        "Antes do teste de som, confirme rapidamente estas condições de escuta.",
        "Bestätigen Sie vor dem Soundcheck kurz diese Hörbedingungen.",
        "Antes de la prueba de sonido, confirma estas condiciones de escucha.",
        "Avant le test du son, confirmez rapidement ces conditions d'écoute."],
    "audio_setup_checklist_volume": ["Volume is set to 100%", "Громкость установлена на 100%", "音量は100%です",
                                     "O volume está em 100%", "Die Lautstärke steht auf 100%", "El volumen está al 100%",
                                     "Le volume est à 100%"],
    "audio_setup_checklist_listening_mode": [
        "Noise cancellation / transparency is off", "Шумоподавление и прозрачность выключены",
        "ノイズキャンセリング／外部音取り込みはオフです", "Cancelamento de ruído / transparência desligado",
        "Geräuschunterdrückung / Transparenz ist aus", "Cancelación de ruido / transparencia desactivada",
        "Réduction de bruit / transparence désactivée"],
    "audio_setup_checklist_listening_mode_note": [
        "If your headphones have no Off setting (for example, AirPods Pro 3), select Noise Cancellation instead.",
        "Если у наушников нет режима «Выкл.» (например, AirPods Pro 3), выберите шумоподавление.",
        "オフ設定がないヘッドホン（例: AirPods Pro 3）では、代わりにノイズキャンセリングを選んでください。",
        "Se seus fones não têm a opção Desligado (por exemplo, AirPods Pro 3), escolha Cancelamento de ruído.",
        "Wenn Ihr Kopfhörer keine Aus-Einstellung hat (zum Beispiel AirPods Pro 3), wählen Sie stattdessen "
        "Geräuschunterdrückung.",
        "Si tus auriculares no tienen la opción Desactivado (por ejemplo, AirPods Pro 3), elige Cancelación de ruido.",
        "Si votre casque n'a pas de réglage Désactivé (par exemple AirPods Pro 3), choisissez Réduction de bruit."],
    "audio_setup_checklist_dnd": ["Do Not Disturb or silent mode is enabled", "Режим «Не беспокоить» включён",
                                  "おやすみモードまたはサイレントモードがオンです", "O modo Não perturbe está ativado",
                                  "Nicht stören oder Lautlos ist aktiv", "No molestar o modo silencio activado",
                                  "Ne pas déranger ou mode silencieux activé"],
    "audio_setup_checklist_quiet_room": ["I am in a quiet room", "Я в тихой комнате", "静かな部屋にいます",
                                         "Estou em um ambiente silencioso", "Ich bin in einem ruhigen Raum",
                                         "Estoy en una habitación tranquila", "Je suis dans une pièce calme"],
    "audio_setup_checklist_continue": ["CONTINUE", "ПРОДОЛЖИТЬ", "続ける", "CONTINUAR", "WEITER", "CONTINUAR",
                                       "CONTINUER"],
    "audio_setup_checklist_frequency_response": ["View frequency response", "Показать АЧХ", "周波数特性を見る",
                                                 "Ver resposta de frequência", "Frequenzgang ansehen",
                                                 "Ver respuesta en frecuencia", "Voir la réponse en fréquence"],
    "ty_sound_check_title": ["Sound Check", "Проверка звука", "サウンドチェック", "Teste de som", "Soundcheck",
                             "Prueba de sonido", "Test du son"],
    "ty_sound_check_subtitle": ["Confirm your output before starting the hearing test.",
                                "Проверьте вывод звука перед тестом слуха.", "聴力テストの前に出力を確認してください。",
                                "Confirme sua saída antes de iniciar o teste auditivo.",
                                "Prüfen Sie die Ausgabe vor dem Hörtest.",
                                "Confirma la salida antes de empezar la prueba auditiva.",
                                "Vérifiez la sortie avant de commencer le test auditif."],
    "ty_sound_check_instruction": [
        "Press play and confirm the sample sounds clear in both ears. Keep the same device and volume for the "
        "hearing test.",
        "Нажмите воспроизведение и убедитесь, что звук чистый в обоих ушах. Не меняйте устройство и громкость.",
        "再生を押して、両耳ではっきり聞こえることを確認してください。聴力テストでも同じデバイスと音量を使ってください。",
        "Toque e confirme que o som está claro nos dois ouvidos. Mantenha o mesmo dispositivo e volume no teste.",
        "Drücken Sie auf Wiedergabe und prüfen Sie, dass es auf beiden Ohren klar klingt. Behalten Sie Gerät und "
        "Lautstärke für den Hörtest bei.",
        "Pulsa reproducir y confirma que suena claro en ambos oídos. Mantén el mismo dispositivo y volumen.",
        "Lancez la lecture et vérifiez que le son est clair dans les deux oreilles. Gardez le même appareil et "
        "volume pour le test."],
    "ty_sound_check_play": ["PLAY AUDIO", "ВОСПРОИЗВЕСТИ", "再生", "TOCAR ÁUDIO", "AUDIO ABSPIELEN", "REPRODUCIR",
                            "LIRE L'AUDIO"],
    "ty_sound_check_stop": ["STOP", "СТОП", "停止", "PARAR", "STOPP", "DETENER", "ARRÊTER"],
    "ty_sound_check_continue": ["CONTINUE", "ПРОДОЛЖИТЬ", "続ける", "CONTINUAR", "WEITER", "CONTINUAR", "CONTINUER"],
    "ty_sound_check_status_initial": [
        "Play the sample and confirm it sounds clear in stereo.", "Воспроизведите пример и проверьте стереозвук.",
        "サンプルを再生し、ステレオではっきり聞こえることを確認してください。",
        "Toque a amostra e confirme que soa claro em estéreo.", "Spielen Sie das Beispiel ab und prüfen Sie den Stereoklang.",
        "Reproduce la muestra y confirma que suena clara en estéreo.",
        "Lisez l'extrait et vérifiez qu'il est clair en stéréo."],
    "ty_sound_check_status_ready": [
        "Ready. This clip plays in stereo at full output level.", "Готово. Клип звучит в стерео на полной громкости.",
        "準備完了。このクリップはステレオ・最大出力で再生されます。",
        "Pronto. Este clipe toca em estéreo no nível máximo.", "Bereit. Der Clip spielt in Stereo mit voller Ausgangsstufe.",
        "Listo. Este clip suena en estéreo a nivel máximo.", "Prêt. Cet extrait est lu en stéréo au niveau maximal."],
    "ty_sound_check_status_load_failed": ["Unable to load sound check audio.", "Не удалось загрузить звук проверки.",
                                          "サウンドチェック音声を読み込めません。", "Não foi possível carregar o áudio.",
                                          "Soundcheck-Audio konnte nicht geladen werden.",
                                          "No se pudo cargar el audio de prueba.", "Impossible de charger l'audio du test."],
    "ty_sound_check_status_playing": ["Playing stereo sound check.", "Воспроизводится проверка стерео.",
                                      "ステレオのサウンドチェックを再生中。", "Tocando teste de som estéreo.",
                                      "Stereo-Soundcheck läuft.", "Reproduciendo prueba estéreo.",
                                      "Lecture du test stéréo."],
    "ty_sound_check_status_stopped": ["Playback stopped.", "Воспроизведение остановлено.", "再生を停止しました。",
                                      "Reprodução parada.", "Wiedergabe gestoppt.", "Reproducción detenida.",
                                      "Lecture arrêtée."],
    "community_db_no_device_selected": ["No device selected.", "Устройство не выбрано.", "デバイスが選択されていません。",
                                        "Nenhum dispositivo selecionado.", "Kein Gerät ausgewählt.",
                                        "Ningún dispositivo seleccionado.", "Aucun appareil sélectionné."],
    "community_db_selection_model": ["Model: ", "Модель: ", "モデル: ", "Modelo: ", "Modell: ", "Modelo: ", "Modèle : "],
    "community_db_selection_manufacturer": ["   Manufacturer: ", "   Производитель: ", "   メーカー: ", "   Fabricante: ",
                                            "   Hersteller: ", "   Fabricante: ", "   Fabricant : "],
    "community_db_selection_source": ["   Source: ", "   Источник: ", "   ソース: ", "   Fonte: ", "   Quelle: ",
                                      "   Fuente: ", "   Source : "],
    "community_db_title": ["Manufacturer", "Производитель", "メーカー", "Fabricante", "Hersteller", "Fabricante",
                           "Fabricant"],
    "community_db_search_placeholder": ["Search headphones/earbuds...", "Поиск наушников...", "ヘッドホン/イヤホンを検索...",
                                        "Buscar fones...", "Kopfhörer/Earbuds suchen...", "Buscar auriculares...",
                                        "Rechercher un casque..."],
    "community_db_search_button": ["SEARCH", "ПОИСК", "検索", "BUSCAR", "SUCHEN", "BUSCAR", "RECHERCHER"],
    "community_db_clear_button": ["CLEAR", "ОЧИСТИТЬ", "クリア", "LIMPAR", "LEEREN", "BORRAR", "EFFACER"],
    "community_db_table_col_name": ["Name", "Название", "名前", "Nome", "Name", "Nombre", "Nom"],
    "community_db_table_col_source": ["Source", "Источник", "ソース", "Fonte", "Quelle", "Fuente", "Source"],
    "community_db_locked": ["LOCKED", "ЗАКРЕПЛЕНО", "ロック済み", "BLOQUEADO", "GESPERRT", "BLOQUEADO", "VERROUILLÉ"],
    "calibrated_selection_heading": ["Select a calibrated device", "Выберите калиброванное устройство",
                                     "キャリブレーション済みデバイスを選択", "Selecione um dispositivo calibrado",
                                     "Kalibriertes Gerät auswählen", "Selecciona un dispositivo calibrado",
                                     "Choisissez un appareil étalonné"],
    "calibrated_selection_headphones": ["Headphones", "Наушники", "ヘッドホン", "Fones", "Kopfhörer", "Auriculares",
                                        "Casques"],
    "calibrated_selection_or": ["OR", "ИЛИ", "または", "OU", "ODER", "O", "OU"],
    "calibrated_selection_earbuds": ["Earbuds", "Вкладыши", "イヤホン", "Fones intra-auriculares", "Earbuds",
                                     "Auriculares de botón", "Écouteurs"],
    "calibrated_selection_locked": ["LOCKED", "ЗАКРЕПЛЕНО", "ロック済み", "BLOQUEADO", "GESPERRT", "BLOQUEADO",
                                    "VERROUILLÉ"],
    "device_confirm_volume_label": ["Output volume at 1 kHz (dB)", "Громкость на 1 кГц (дБ)", "1 kHzの出力音量 (dB)",
                                    "Volume de saída em 1 kHz (dB)", "Ausgangspegel bei 1 kHz (dB)",
                                    "Volumen de salida a 1 kHz (dB)", "Volume de sortie à 1 kHz (dB)"],
    "device_confirm_volume_help": [
        "Because we cannot detect your hardware gain, enter the max 1 kHz output (dB) for this device to ensure "
        "accurate calibration.",
        "Мы не можем определить усиление вашего оборудования, поэтому введите максимальный уровень на 1 кГц (дБ) для "
        "этого устройства, чтобы калибровка была точной.",
        "ハードウェアのゲインを検出できないため、正確なキャリブレーションのためにこのデバイスの1 kHz最大出力 (dB) を入力してください。",
        "Como não conseguimos detectar o ganho do seu hardware, informe a saída máxima em 1 kHz (dB) deste dispositivo "
        "para uma calibração precisa.",
        "Da wir die Verstärkung Ihrer Hardware nicht erkennen können, geben Sie den maximalen 1-kHz-Pegel (dB) dieses "
        "Geräts ein, damit die Kalibrierung genau ist.",
        "Como no podemos detectar la ganancia de tu hardware, introduce la salida máxima a 1 kHz (dB) de este "
        "dispositivo para una calibración precisa.",
        "Comme nous ne pouvons pas détecter le gain de votre matériel, saisissez la sortie maximale à 1 kHz (dB) de "
        "cet appareil pour un étalonnage précis."],
    "device_confirm_submit_button": ["SUBMIT DEVICE SELECTION", "ОТПРАВИТЬ ВЫБОР УСТРОЙСТВА", "デバイスの選択を送信",
                                     "ENVIAR SELEÇÃO", "GERÄTEAUSWAHL SENDEN", "ENVIAR SELECCIÓN",
                                     "ENVOYER LA SÉLECTION"],
    "device_confirm_success": ["Device successfully submitted!", "Устройство отправлено!", "デバイスを送信しました！",
                               "Dispositivo enviado!", "Gerät erfolgreich gesendet!", "¡Dispositivo enviado!",
                               "Appareil envoyé !"],
    "device_confirm_locked": ["LOCKED", "ЗАКРЕПЛЕНО", "ロック済み", "BLOQUEADO", "GESPERRT", "BLOQUEADO", "VERROUILLÉ"],
    "path_selection_title": ["CHOOSE YOUR PATH", "ВЫБЕРИТЕ ПУТЬ", "方法を選択", "ESCOLHA SEU CAMINHO", "WÄHLE DEINEN WEG",
                             "ELIGE TU CAMINO", "CHOISISSEZ VOTRE PARCOURS"],
    "path_selection_subtitle": ["Select how you'd like to take your hearing test", "Выберите, как пройти тест слуха",
                                "聴力テストの受け方を選んでください", "Selecione como deseja fazer seu teste auditivo",
                                "Wähle, wie du deinen Hörtest machen möchtest", "Elige cómo quieres hacer tu prueba auditiva",
                                "Choisissez comment passer votre test auditif"],
    "path_calibrated_title": ["CALIBRATED", "КАЛИБРОВАННЫЙ", "キャリブレーション", "CALIBRADO", "KALIBRIERT", "CALIBRADO",
                              "ÉTALONNÉ"],
    "path_calibrated_pro1": ["Most accurate results", "Самые точные результаты", "最も正確な結果", "Resultados mais precisos",
                             "Genaueste Ergebnisse", "Resultados más precisos", "Résultats les plus précis"],
    "path_calibrated_pro2": ["Customized to your headphones/earbuds + volume",
                             "Настроено под ваши наушники и громкость", "お使いのヘッドホン/イヤホンと音量に合わせて調整",
                             "Personalizado para seus fones + volume", "Auf deine Kopfhörer/Earbuds + Lautstärke abgestimmt",
                             "Adaptado a tus auriculares + volumen", "Adapté à votre casque/écouteurs + volume"],
    "path_calibrated_con1": ["Answer a few setup questions first", "Сначала ответьте на несколько вопросов",
                             "最初にいくつかの質問に回答", "Responda primeiro algumas perguntas",
                             "Zuerst ein paar Einrichtungsfragen beantworten", "Primero responde algunas preguntas",
                             "Répondez d'abord à quelques questions"],
    "path_calibrated_con2": ["Takes a few extra minutes upfront", "Займёт несколько лишних минут",
                             "開始前に数分かかります", "Leva alguns minutos extras no início",
                             "Dauert vorab ein paar Minuten länger", "Requiere unos minutos extra al inicio",
                             "Prend quelques minutes de plus au départ"],
    "path_express_title": ["EXPRESS", "ЭКСПРЕСС", "エクスプレス", "EXPRESSO", "EXPRESS", "EXPRÉS", "EXPRESS"],
    "path_express_pro1": ["Fastest start", "Самый быстрый старт", "すぐに開始", "Início mais rápido", "Schnellster Start",
                          "Inicio más rápido", "Démarrage le plus rapide"],
    "path_express_pro2": ["No setup questions", "Без вопросов настройки", "設定の質問なし", "Sem perguntas de configuração",
                          "Keine Einrichtungsfragen", "Sin preguntas de configuración", "Aucune question de configuration"],
    "path_express_con1": ["Less accurate results", "Менее точные результаты", "精度が下がります", "Resultados menos precisos",
                          "Weniger genaue Ergebnisse", "Resultados menos precisos", "Résultats moins précis"],
    "path_express_con2": ["Less customized to your headphones/earbuds + volume",
                          "Меньше учитывает ваши наушники и громкость", "ヘッドホン/イヤホンと音量への最適化が少なめ",
                          "Menos personalizado para seus fones + volume",
                          "Weniger auf deine Kopfhörer/Earbuds + Lautstärke abgestimmt",
                          "Menos adaptado a tus auriculares + volumen", "Moins adapté à votre casque/écouteurs + volume"],
    "profile_form_header_title": ["Information", "Информация", "情報", "Informações", "Angaben", "Información",
                                  "Informations"],
    "profile_form_header_body": ["Complete the fields below, then create your hearing test.",
                                 "Заполните поля ниже и создайте тест слуха.",
                                 "下の項目を入力して、聴力テストを作成してください。",
                                 "Preencha os campos abaixo e crie seu teste auditivo.",
                                 "Fülle die Felder unten aus und erstelle dann deinen Hörtest.",
                                 "Completa los campos y crea tu prueba auditiva.",
                                 "Remplissez les champs ci-dessous, puis créez votre test auditif."],
    "profile_form_device_section_title": ["Optional device details", "Устройство (необязательно)",
                                          "デバイスの詳細（任意）", "Detalhes do dispositivo (opcional)",
                                          "Optionale Geräteangaben", "Detalles del dispositivo (opcional)",
                                          "Détails de l'appareil (facultatif)"],
    "profile_form_device_section_help": ["Add your headphones for better matching. You can continue without this.",
                                         "Укажите наушники для лучшего подбора. Можно продолжить и без этого.",
                                         "ヘッドホンを入力すると精度が上がります。入力せずに続けることもできます。",
                                         "Adicione seus fones para uma correspondência melhor. Você pode continuar sem isso.",
                                         "Gib deine Kopfhörer für eine bessere Zuordnung an. Es geht auch ohne.",
                                         "Añade tus auriculares para un mejor ajuste. Puedes continuar sin esto.",
                                         "Ajoutez votre casque pour une meilleure correspondance. Vous pouvez continuer sans."],
    "profile_form_label_name": ["Full name", "Полное имя", "氏名", "Nome completo", "Vollständiger Name",
                                "Nombre completo", "Nom complet"],
    "profile_form_label_email": ["Email", "Эл. почта", "メール", "E-mail", "E-Mail", "Correo", "E-mail"],
    "profile_form_label_age": ["Age", "Возраст", "年齢", "Idade", "Alter", "Edad", "Âge"],
    "profile_form_label_gender": ["Gender", "Пол", "性別", "Gênero", "Geschlecht", "Género", "Genre"],
    "profile_form_label_headphone": ["Headphone / earbuds", "Наушники", "ヘッドホン / イヤホン", "Fone / earbuds",
                                     "Kopfhörer / Earbuds", "Auriculares", "Casque / écouteurs"],
    "profile_form_label_interface": ["Interface / headphone amp", "Интерфейс / усилитель", "インターフェース / アンプ",
                                     "Interface / amplificador", "Interface / Kopfhörerverstärker",
                                     "Interfaz / amplificador", "Interface / ampli casque"],
    "profile_form_placeholder_name": ["Enter your full name", "Введите полное имя", "氏名を入力",
                                      "Digite seu nome completo", "Vollständigen Namen eingeben",
                                      "Escribe tu nombre completo", "Saisissez votre nom complet"],
    "profile_form_placeholder_email": ["Email from your account", "Почта из вашей учётной записи",
                                       "アカウントのメール", "E-mail da sua conta", "E-Mail aus deinem Konto",
                                       "Correo de tu cuenta", "E-mail de votre compte"],
    "profile_form_placeholder_headphone": ["Enter headphones or earbuds (optional)",
                                           "Введите наушники (необязательно)", "ヘッドホンまたはイヤホン（任意）",
                                           "Digite fones ou earbuds (opcional)", "Kopfhörer oder Earbuds (optional)",
                                           "Escribe tus auriculares (opcional)", "Casque ou écouteurs (facultatif)"],
    "profile_form_placeholder_interface": ["Enter interface, DAC, or amp (optional)",
                                           "Интерфейс, ЦАП или усилитель (необязательно)",
                                           "インターフェース、DAC、アンプ（任意）",
                                           "Interface, DAC ou amplificador (opcional)",
                                           "Interface, DAC oder Verstärker (optional)",
                                           "Interfaz, DAC o amplificador (opcional)",
                                           "Interface, DAC ou ampli (facultatif)"],
    "profile_form_own_response_hint": [
        "Not listed? Add your headphones' frequency response at corvane.example from a data file or a chart image; "
        "they then appear under My headphones.",
        "Нет в списке? Добавьте АЧХ наушников на corvane.example из файла данных или изображения графика; "
        "затем они появятся в разделе «Мои наушники».",
        "一覧にない場合は、corvane.example でデータファイルかグラフ画像から周波数特性を追加すると、"
        "「マイヘッドホン」に表示されます。",
        "Não está na lista? Adicione a resposta de frequência dos seus fones em corvane.example a partir de um arquivo "
        "ou imagem de gráfico; eles aparecerão em Meus fones.",
        "Nicht dabei? Füge den Frequenzgang deiner Kopfhörer auf corvane.example aus einer Datei oder einem Diagrammbild "
        "hinzu; sie erscheinen dann unter Meine Kopfhörer.",
        "¿No aparece? Añade la respuesta en frecuencia de tus auriculares en corvane.example desde un archivo o una "
        "imagen de gráfica; luego aparecerán en Mis auriculares.",
        "Absent de la liste ? Ajoutez la réponse en fréquence de votre casque sur corvane.example à partir d'un fichier "
        "ou d'une image de courbe ; il apparaîtra ensuite dans Mes casques."],
    "unified_add_own_measurement": ["Add your own measurement on corvane.example",
                                    "Добавьте своё измерение на corvane.example",
                                    "corvane.example で自分の測定を追加", "Adicione sua medição em corvane.example",
                                    "Eigene Messung auf corvane.example hinzufügen",
                                    "Añade tu propia medición en corvane.example",
                                    "Ajoutez votre mesure sur corvane.example"],
    "unified_my_headphones": ["My headphones", "Мои наушники", "マイヘッドホン", "Meus fones", "Meine Kopfhörer",
                              "Mis auriculares", "Mes casques"],
    "profile_form_hardwired_options": ["Hardwired headphones?", "Проводные наушники?", "有線ヘッドホンですか？",
                                       "Fones com fio?", "Kabelgebundene Kopfhörer?", "¿Auriculares con cable?",
                                       "Casque filaire ?"],
    "profile_form_hardwired_notice": ["Set the volume on your interface or headphone amp before testing.",
                                      "Перед тестом установите громкость на интерфейсе или усилителе.",
                                      "テスト前にインターフェースかアンプの音量を設定してください。",
                                      "Ajuste o volume da interface ou do amplificador antes do teste.",
                                      "Stelle vor dem Test die Lautstärke an Interface oder Verstärker ein.",
                                      "Ajusta el volumen de la interfaz o del amplificador antes de la prueba.",
                                      "Réglez le volume de l'interface ou de l'ampli avant le test."],
    "profile_form_adjust_reference_level": ["Adjust reference level", "Настроить опорный уровень", "基準レベルを調整",
                                            "Ajustar nível de referência", "Referenzpegel anpassen",
                                            "Ajustar nivel de referencia", "Ajuster le niveau de référence"],
    "profile_form_adjust_reference_level_value": ["Adjust reference level ({db} dB)",
                                                  "Настроить опорный уровень ({db} дБ)", "基準レベルを調整（{db} dB）",
                                                  "Ajustar nível de referência ({db} dB)",
                                                  "Referenzpegel anpassen ({db} dB)",
                                                  "Ajustar nivel de referencia ({db} dB)",
                                                  "Ajuster le niveau de référence ({db} dB)"],
    "profile_form_hide_hardwired_options": ["Hide hardwired options", "Скрыть параметры проводных",
                                            "有線の設定を隠す", "Ocultar opções com fio", "Kabeloptionen ausblenden",
                                            "Ocultar opciones con cable", "Masquer les options filaires"],
    "profile_form_device_match_title": ["Choose your device match", "Выберите подходящее устройство",
                                        "該当するデバイスを選択", "Escolha o dispositivo correspondente",
                                        "Wähle dein passendes Gerät", "Elige tu dispositivo",
                                        "Choisissez l'appareil correspondant"],
    "profile_form_device_match_help": ["Select a match below, or use the unlisted option.",
                                       "Выберите вариант ниже или пункт «нет в списке».",
                                       "下から選ぶか、一覧にないオプションを使ってください。",
                                       "Selecione uma opção abaixo ou use a opção não listada.",
                                       "Wähle unten einen Treffer oder die Option „nicht aufgeführt“.",
                                       "Elige una opción o usa la opción no listada.",
                                       "Choisissez ci-dessous ou utilisez l'option non listée."],
    "profile_form_device_match_select_closest": ["Select the closest match, or choose the unlisted option.",
                                                 "Выберите ближайший вариант или пункт «нет в списке».",
                                                 "最も近いものを選ぶか、一覧にないオプションを選んでください。",
                                                 "Selecione a opção mais próxima ou a opção não listada.",
                                                 "Wähle den nächsten Treffer oder die Option „nicht aufgeführt“.",
                                                 "Elige la opción más cercana o la opción no listada.",
                                                 "Choisissez le plus proche ou l'option non listée."],
    "profile_form_device_not_listed": ["My device is not listed", "Моего устройства нет в списке",
                                       "デバイスが一覧にない", "Meu dispositivo não está na lista",
                                       "Mein Gerät ist nicht aufgeführt", "Mi dispositivo no aparece",
                                       "Mon appareil n'est pas listé"],
    "profile_form_continue_button": ["Continue", "Продолжить", "続ける", "Continuar", "Weiter", "Continuar", "Continuer"],
    "profile_form_device_match_status": ["Select a match, or continue with a generic device.",
                                         "Выберите вариант или продолжите с типовым устройством.",
                                         "候補を選ぶか、汎用デバイスで続けてください。",
                                         "Selecione uma opção ou continue com um dispositivo genérico.",
                                         "Wähle einen Treffer oder mach mit einem generischen Gerät weiter.",
                                         "Elige una opción o continúa con un dispositivo genérico.",
                                         "Choisissez un appareil ou continuez avec un appareil générique."],
    "profile_form_device_locked_in": ["Device locked in: {device}. Press Continue to prepare setup.",
                                      "Устройство выбрано: {device}. Нажмите «Продолжить».",
                                      "デバイスを確定しました：{device}。「続ける」を押して準備します。",
                                      "Dispositivo definido: {device}. Pressione Continuar para preparar.",
                                      "Gerät festgelegt: {device}. Drücke Weiter, um die Einrichtung vorzubereiten.",
                                      "Dispositivo fijado: {device}. Pulsa Continuar para preparar.",
                                      "Appareil retenu : {device}. Appuyez sur Continuer pour préparer."],
    "profile_form_reference_level_title": ["Reference Level", "Опорный уровень", "基準レベル", "Nível de referência",
                                           "Referenzpegel", "Nivel de referencia", "Niveau de référence"],
    "profile_form_reference_level_message": ["Choose the 1 kHz reference level for your interface/headphone amp.",
                                             "Выберите опорный уровень 1 кГц для интерфейса или усилителя.",
                                             "インターフェース/アンプの1 kHz基準レベルを選んでください。",
                                             "Escolha o nível de referência de 1 kHz da interface/amplificador.",
                                             "Wähle den 1-kHz-Referenzpegel deines Interfaces/Verstärkers.",
                                             "Elige el nivel de referencia de 1 kHz de tu interfaz/amplificador.",
                                             "Choisissez le niveau de référence à 1 kHz de votre interface/ampli."],
    "audio_settings_apply_button": ["Apply", "Применить", "適用", "Aplicar", "Übernehmen", "Aplicar", "Appliquer"],
    "freq_response_placeholder": ["Frequency response will appear after submission",
                                  "АЧХ появится после отправки", "送信後に周波数特性が表示されます",
                                  "A resposta de frequência aparecerá após o envio",
                                  "Der Frequenzgang erscheint nach dem Absenden",
                                  "La respuesta en frecuencia aparecerá tras el envío",
                                  "La réponse en fréquence apparaîtra après l'envoi"],
    "unified_search_header": ["Search our database of 5,500+ devices. Calibrated devices are marked with a checkmark.",
                              "Поиск по базе из 5 500+ устройств. Калиброванные отмечены галочкой.",
                              "5,500以上のデバイスから検索。キャリブレーション済みはチェックマーク付きです。",
                              "Pesquise em nossa base de mais de 5.500 dispositivos. Os calibrados têm uma marca.",
                              "Durchsuche über 5.500 Geräte. Kalibrierte Geräte sind mit einem Häkchen markiert.",
                              "Busca entre más de 5.500 dispositivos. Los calibrados llevan una marca.",
                              "Recherchez parmi plus de 5 500 appareils. Les appareils étalonnés sont cochés."],
    "unified_search_placeholder": ["Search devices...", "Поиск устройств...", "デバイスを検索...",
                                   "Pesquisar dispositivos...", "Geräte suchen...", "Buscar dispositivos...",
                                   "Rechercher des appareils..."],
    "unified_device_not_listed": ["Device Not Listed", "Нет в списке", "一覧にない", "Não listado", "Nicht aufgeführt",
                                  "No aparece", "Non listé"],
    "unified_recent_banner": ["You added {name} on corvane.example. Use it for this test?",
                              "Вы добавили {name} на corvane.example. Использовать для этого теста?",
                              "corvane.example で {name} を追加しました。このテストで使いますか？",
                              "Você adicionou {name} em corvane.example. Usar neste teste?",
                              "Du hast {name} auf corvane.example hinzugefügt. Für diesen Test verwenden?",
                              "Añadiste {name} en corvane.example. ¿Usarlo en esta prueba?",
                              "Vous avez ajouté {name} sur corvane.example. L'utiliser pour ce test ?"],
    "unified_recent_use": ["Use it", "Использовать", "使う", "Usar", "Verwenden", "Usar", "L'utiliser"],
    "unified_recent_dismiss": ["Not now", "Не сейчас", "今はしない", "Agora não", "Nicht jetzt", "Ahora no",
                               "Pas maintenant"],
    "unified_calibrated_none": ["Calibrated Devices: None loaded", "Калиброванные устройства: не загружены",
                                "キャリブレーション済みデバイス：未読み込み", "Dispositivos calibrados: nenhum carregado",
                                "Kalibrierte Geräte: keine geladen", "Dispositivos calibrados: ninguno cargado",
                                "Appareils étalonnés : aucun chargé"],
    "unified_bk_corrected": ["B&K 5128, corrected", "B&K 5128, скорректировано", "B&K 5128、補正済み",
                             "B&K 5128, corrigido", "B&K 5128, korrigiert", "B&K 5128, corregido", "B&K 5128, corrigé"],
    "unified_bk_not_corrected": ["B&K 5128, not yet corrected", "B&K 5128, ещё не скорректировано",
                                 "B&K 5128、未補正", "B&K 5128, ainda não corrigido", "B&K 5128, noch nicht korrigiert",
                                 "B&K 5128, aún sin corregir", "B&K 5128, pas encore corrigé"],
    "unified_bk_over_ear": ["B&K 5128, over-ear: not corrected", "B&K 5128, накладные: без коррекции",
                            "B&K 5128、オーバーイヤー：補正なし", "B&K 5128, over-ear: não corrigido",
                            "B&K 5128, Over-Ear: nicht korrigiert", "B&K 5128, circumaural: sin corregir",
                            "B&K 5128, circum-aural : non corrigé"],
    "unified_calibrated_suffix": ["(Calibrated)", "(Калибровано)", "（キャリブレーション済み）", "(Calibrado)",
                                  "(Kalibriert)", "(Calibrado)", "(Étalonné)"],
    "unified_unknown_device": ["Unknown Device (Generic calibration will be used)",
                               "Неизвестное устройство (будет типовая калибровка)",
                               "不明なデバイス（汎用キャリブレーションを使用）",
                               "Dispositivo desconhecido (será usada calibração genérica)",
                               "Unbekanntes Gerät (generische Kalibrierung wird verwendet)",
                               "Dispositivo desconocido (se usará una calibración genérica)",
                               "Appareil inconnu (étalonnage générique utilisé)"],
    "unified_volume_help": ["Enter the maximum volume output of your device at 1 kHz (default: 112 dB):",
                            "Введите максимальную громкость устройства на 1 кГц (по умолчанию 112 дБ):",
                            "1 kHzでのデバイスの最大出力を入力（既定：112 dB）：",
                            "Digite a saída máxima do dispositivo em 1 kHz (padrão: 112 dB):",
                            "Maximale Ausgangslautstärke bei 1 kHz eingeben (Standard: 112 dB):",
                            "Introduce la salida máxima del dispositivo a 1 kHz (por defecto: 112 dB):",
                            "Saisissez le volume maximal de l'appareil à 1 kHz (par défaut : 112 dB) :"],
    "unified_volume_label": ["1 kHz Volume (dB):", "Громкость 1 кГц (дБ):", "1 kHz音量（dB）：", "Volume 1 kHz (dB):",
                             "Lautstärke 1 kHz (dB):", "Volumen 1 kHz (dB):", "Volume 1 kHz (dB) :"],
    "unified_processing": ["Processing...", "Обработка...", "処理中...", "Processando...", "Wird verarbeitet...",
                           "Procesando...", "Traitement..."],
    "community_db_copyright_line1": ["AutoEq is licensed under the MIT License.",
                                     "AutoEq распространяется по лицензии MIT.", "AutoEq は MIT ライセンスです。",
                                     "O AutoEq é licenciado sob a Licença MIT.", "AutoEq steht unter der MIT-Lizenz.",
                                     "AutoEq tiene licencia MIT.", "AutoEq est distribué sous licence MIT."],
    "community_db_copyright_line2": ["Copyright (c) 2018-2025 Jaakko Pasanen."] * 7,
    "community_db_license_link": ["View the full licence on GitHub", "Полный текст лицензии на GitHub",
                                  "GitHub でライセンス全文を見る", "Ver a licença completa no GitHub",
                                  "Vollständige Lizenz auf GitHub ansehen", "Ver la licencia completa en GitHub",
                                  "Voir la licence complète sur GitHub"],
    "settings_title": ["SETTINGS", "НАСТРОЙКИ", "設定", "CONFIGURAÇÕES", "EINSTELLUNGEN", "AJUSTES", "RÉGLAGES"],
    "settings_tone_type": ["Tone Type:", "Тип тона:", "トーンの種類：", "Tipo de tom:", "Tonart:", "Tipo de tono:",
                           "Type de son :"],
    "tone_option_pure": ["Pure", "Чистый", "純音", "Puro", "Rein", "Puro", "Pur"],
    "tone_option_pulsed": ["Pulsed", "Импульсный", "パルス", "Pulsado", "Gepulst", "Pulsado", "Pulsé"],
    "tone_option_noise": ["Noise", "Шум", "ノイズ", "Ruído", "Rauschen", "Ruido", "Bruit"],
    "tone_option_noise_pulsed": ["Noise Pulsed", "Импульсный шум", "パルスノイズ", "Ruído pulsado", "Rauschen gepulst",
                                 "Ruido pulsado", "Bruit pulsé"],
    "settings_calibration": ["Calibration:", "Калибровка:", "キャリブレーション：", "Calibração:", "Kalibrierung:",
                             "Calibración:", "Étalonnage :"],
    "cal_option_standard": ["Standard", "Стандартная", "標準", "Padrão", "Standard", "Estándar", "Standard"],
    "cal_option_enhanced": ["Enhanced", "Улучшенная", "拡張", "Aprimorada", "Erweitert", "Mejorada", "Améliorée"],
    "settings_speed": ["Speed:", "Скорость:", "速度：", "Velocidade:", "Tempo:", "Velocidad:", "Vitesse :"],
    "speed_option_normal": ["Normal", "Обычная", "標準", "Normal", "Normal", "Normal", "Normale"],
    "speed_option_medium": ["Medium", "Средняя", "中速", "Média", "Mittel", "Media", "Moyenne"],
    "speed_option_faster": ["Faster", "Быстрая", "高速", "Rápida", "Schneller", "Rápida", "Rapide"],
    "speed_option_hyper": ["Hyper", "Максимальная", "超高速", "Hiper", "Hyper", "Hiper", "Hyper"],
    "settings_display": ["Display:", "Отображение:", "表示：", "Exibição:", "Anzeige:", "Pantalla:", "Affichage :"],
    "display_option_all": ["All", "Всё", "すべて", "Tudo", "Alles", "Todo", "Tout"],
    "display_option_hide_some": ["Hide Some", "Скрыть часть", "一部を隠す", "Ocultar parte", "Teilweise ausblenden",
                                 "Ocultar parte", "Masquer une partie"],
    "display_option_hide_all": ["Hide All", "Скрыть всё", "すべて隠す", "Ocultar tudo", "Alles ausblenden",
                                "Ocultar todo", "Tout masquer"],
}

TUTORIAL_ROWS = {
    "demo_wt_simple_carousel_intro_1": ["This is the DSP control carousel.", "Это карусель управления DSP.",
                                        "これはDSPコントロールのカルーセルです。",
                                        "Este é o carrossel de controles DSP.", "Das ist das DSP-Bedienkarussell.",
                                        "Este es el carrusel de controles DSP.",
                                        "Voici le carrousel des commandes DSP."],
}

# The version check, the update dialog with its installer download, and the user manual.
UPDATE_ROWS = {
    "version_check_connection_failed": [
        "Failed to connect to version check service", "Не удалось подключиться к службе проверки версий",
        "バージョン確認サービスに接続できませんでした", "Falha ao conectar ao serviço de verificação de versão",
        "Verbindung zum Versionsprüfdienst fehlgeschlagen", "No se pudo conectar con el servicio de comprobación de versiones",
        "Impossible de se connecter au service de vérification des versions"],
    "version_check_service_error": [
        "Version check service returned error: ", "Служба проверки версий вернула ошибку: ",
        "バージョン確認サービスがエラーを返しました: ", "O serviço de verificação de versão retornou o erro: ",
        "Der Versionsprüfdienst meldete den Fehler: ", "El servicio de comprobación de versiones devolvió el error: ",
        "Le service de vérification des versions a renvoyé l'erreur : "],
    "version_check_invalid_response": [
        "Invalid response format from version service", "Неверный формат ответа службы версий",
        "バージョンサービスからの応答形式が無効です", "Formato de resposta inválido do serviço de versão",
        "Ungültiges Antwortformat des Versionsdienstes", "Formato de respuesta no válido del servicio de versiones",
        "Format de réponse du service de versions non valide"],
    "version_check_exception": [
        "Exception during version check: ", "Исключение при проверке версии: ", "バージョン確認中に例外が発生しました: ",
        "Exceção durante a verificação de versão: ", "Ausnahme bei der Versionsprüfung: ",
        "Excepción durante la comprobación de versión: ", "Exception lors de la vérification de version : "],
    "update_no_update_title": ["You're Up to Date!", "У вас последняя версия!", "最新の状態です！",
                               "Você está atualizado!", "Alles auf dem neuesten Stand!", "¡Estás al día!",
                               "Vous êtes à jour !"],
    "update_no_update_message": ["You are running the latest version.", "Вы используете последнюю версию.",
                                 "最新バージョンを使用しています。", "Você está usando a versão mais recente.",
                                 "Sie verwenden die neueste Version.", "Estás usando la versión más reciente.",
                                 "Vous utilisez la dernière version."],
    "update_title": ["Update Available", "Доступно обновление", "アップデートがあります", "Atualização disponível",
                     "Update verfügbar", "Actualización disponible", "Mise à jour disponible"],
    "update_version_prefix": ["Version ", "Версия ", "バージョン ", "Versão ", "Version ", "Versión ", "Version "],
    "update_download_button": ["Download Update", "Скачать обновление", "アップデートをダウンロード",
                               "Baixar atualização", "Update herunterladen", "Descargar actualización",
                               "Télécharger la mise à jour"],
    "update_dismiss_button": ["Dismiss", "Закрыть", "閉じる", "Dispensar", "Schließen", "Descartar", "Ignorer"],
    "update_whats_new": ["What's new", "Что нового", "新機能", "Novidades", "Neuigkeiten", "Novedades", "Nouveautés"],
    "update_hide_notes": ["Hide notes", "Скрыть примечания", "メモを隠す", "Ocultar notas", "Hinweise ausblenden",
                          "Ocultar notas", "Masquer les notes"],
    "update_downloading": ["Downloading", "Загрузка", "ダウンロード中", "Baixando", "Wird heruntergeladen", "Descargando",
                           "Téléchargement"],
    "update_download_complete": ["Download Complete", "Загрузка завершена", "ダウンロード完了", "Download concluído",
                                 "Download abgeschlossen", "Descarga completada", "Téléchargement terminé"],
    "update_download_failed": ["Download Failed", "Ошибка загрузки", "ダウンロードに失敗しました", "Falha no download",
                               "Download fehlgeschlagen", "Error en la descarga", "Échec du téléchargement"],
    "manual_close": ["Close", "Закрыть", "閉じる", "Fechar", "Schließen", "Cerrar", "Fermer"],
    "manual_open_browser": ["Open in Browser", "Открыть в браузере", "ブラウザで開く", "Abrir no navegador",
                            "Im Browser öffnen", "Abrir en el navegador", "Ouvrir dans le navigateur"],
    "manual_search": ["Search", "Поиск", "検索", "Pesquisar", "Suchen", "Buscar", "Rechercher"],
    "manual_language_label": ["Language:", "Язык:", "言語:", "Idioma:", "Sprache:", "Idioma:", "Langue :"],
    "manual_search_placeholder": ["Search manual...", "Поиск в руководстве...", "マニュアルを検索...",
                                  "Pesquisar no manual...", "Handbuch durchsuchen...", "Buscar en el manual...",
                                  "Rechercher dans le manuel..."],
    "manual_open_error_title": ["Manual Open Error", "Ошибка открытия руководства", "マニュアルを開けません",
                                "Erro ao abrir o manual", "Fehler beim Öffnen des Handbuchs", "Error al abrir el manual",
                                "Erreur d'ouverture du manuel"],
    "manual_open_error_message": [
        "Manual file could not be created on disk.", "Не удалось создать файл руководства на диске.",
        "マニュアルファイルをディスクに作成できませんでした。", "Não foi possível criar o arquivo do manual no disco.",
        "Die Handbuchdatei konnte nicht auf dem Datenträger angelegt werden.",
        "No se pudo crear el archivo del manual en el disco.", "Le fichier du manuel n'a pas pu être créé sur le disque."],
    "manual_not_available_title": ["Manual Not Available", "Руководство недоступно", "マニュアルは利用できません",
                                   "Manual não disponível", "Handbuch nicht verfügbar", "Manual no disponible",
                                   "Manuel non disponible"],
    "manual_not_available_message": [
        "The user manual for language '{language}' is not available.",
        "Руководство пользователя для языка '{language}' недоступно.",
        "言語 '{language}' のユーザーマニュアルは利用できません。",
        "O manual do usuário para o idioma '{language}' não está disponível.",
        "Das Benutzerhandbuch für die Sprache '{language}' ist nicht verfügbar.",
        "El manual de usuario para el idioma '{language}' no está disponible.",
        "Le manuel d'utilisation pour la langue '{language}' n'est pas disponible."],
}

PROTIP_ROWS = {
    "protip_streaming_normalization_title": [
        "Turn off volume normalization in your streaming app",
        "Отключите нормализацию громкости в стриминговом приложении",
        "ストリーミングアプリの音量ノーマライズをオフにしましょう",
        "Desative a normalização de volume no app de streaming",
        "Lautstärke-Normalisierung in der Streaming-App ausschalten",
        "Desactiva la normalización de volumen en tu app de streaming",
        "Désactivez la normalisation du volume dans votre app de streaming"],
    "protip_streaming_normalization_body": [
        "Streaming apps can change the level of every track before the audio reaches ONYR ONE. Your drive and "
        "limiter then work on a different level from the one you set them for.\n\n"
        "Turn the setting off in the app's playback settings:\n"
        "\u2022  Spotify: Normalize volume\n\u2022  Apple Music: Sound Check\n\u2022  TIDAL: Loudness normalization\n"
        "\u2022  Other apps: look for a volume or loudness normalization setting\n\n"
        "To keep quiet and loud songs at one level, use ADAPTIVE DRIVE in ONYR ONE instead.",
        "Стриминговые приложения могут менять уровень каждого трека ещё до того, как звук попадёт в ONYR ONE. "
        "Тогда драйв и лимитер работают с другим уровнем, чем тот, под который вы их настроили.\n\n"
        "Отключите эту функцию в настройках воспроизведения приложения:\n"
        "\u2022  Spotify: Normalize volume\n\u2022  Apple Music: Sound Check\n\u2022  TIDAL: Loudness normalization\n"
        "\u2022  Другие приложения: найдите настройку нормализации громкости\n\n"
        "Чтобы тихие и громкие песни звучали на одном уровне, используйте вместо этого ADAPTIVE DRIVE в ONYR ONE.",
        "ストリーミングアプリは、音声が ONYR ONE に届く前に曲ごとの音量を変えることがあります。"
        "するとドライブとリミッターは、設定したときとは別の音量で動作します。\n\n"
        "アプリの再生設定でこの機能をオフにしてください:\n"
        "\u2022  Spotify: Normalize volume\n\u2022  Apple Music: Sound Check\n\u2022  TIDAL: Loudness normalization\n"
        "\u2022  その他のアプリ: 音量またはラウドネスのノーマライズ設定を探してください\n\n"
        "静かな曲と大きな曲を同じ音量にそろえたいときは、代わりに ONYR ONE の ADAPTIVE DRIVE を使いましょう。",
        "Os apps de streaming podem mudar o nível de cada faixa antes que o áudio chegue ao ONYR ONE. "
        "O drive e o limitador passam então a trabalhar num nível diferente daquele para o qual você os ajustou.\n\n"
        "Desative a opção nas configurações de reprodução do app:\n"
        "\u2022  Spotify: Normalize volume\n\u2022  Apple Music: Sound Check\n\u2022  TIDAL: Loudness normalization\n"
        "\u2022  Outros apps: procure uma opção de normalização de volume ou loudness\n\n"
        "Para manter músicas baixas e altas no mesmo nível, use o ADAPTIVE DRIVE do ONYR ONE.",
        "Streaming-Apps können den Pegel jedes Titels ändern, bevor der Ton ONYR ONE erreicht. Drive und Limiter "
        "arbeiten dann auf einem anderen Pegel als dem, für den Sie sie eingestellt haben.\n\n"
        "Schalten Sie die Funktion in den Wiedergabe-Einstellungen der App aus:\n"
        "\u2022  Spotify: Normalize volume\n\u2022  Apple Music: Sound Check\n\u2022  TIDAL: Loudness normalization\n"
        "\u2022  Andere Apps: Suchen Sie nach einer Lautstärke- oder Lautheitsnormalisierung\n\n"
        "Um leise und laute Titel auf einem Pegel zu halten, nutzen Sie stattdessen ADAPTIVE DRIVE in ONYR ONE.",
        "Las apps de streaming pueden cambiar el nivel de cada pista antes de que el audio llegue a ONYR ONE. "
        "Entonces el drive y el limitador trabajan con un nivel distinto del que ajustaste.\n\n"
        "Desactiva la opción en los ajustes de reproducción de la app:\n"
        "\u2022  Spotify: Normalize volume\n\u2022  Apple Music: Sound Check\n\u2022  TIDAL: Loudness normalization\n"
        "\u2022  Otras apps: busca un ajuste de normalización de volumen o sonoridad\n\n"
        "Para mantener las canciones suaves y fuertes al mismo nivel, usa en su lugar ADAPTIVE DRIVE en ONYR ONE.",
        "Les apps de streaming peuvent modifier le niveau de chaque morceau avant que le son n'arrive dans ONYR ONE. "
        "Le drive et le limiteur travaillent alors sur un autre niveau que celui pour lequel vous les avez réglés.\n\n"
        "Désactivez l'option dans les réglages de lecture de l'app :\n"
        "\u2022  Spotify : Normalize volume\n\u2022  Apple Music : Sound Check\n\u2022  TIDAL : Loudness normalization\n"
        "\u2022  Autres apps : cherchez un réglage de normalisation du volume ou de la sonie\n\n"
        "Pour garder les morceaux calmes et forts au même niveau, utilisez plutôt ADAPTIVE DRIVE dans ONYR ONE."],
    "protip_learn_walkthroughs_title": [
        "Guided walkthroughs are under LEARN", "Пошаговые обзоры находятся в разделе LEARN",
        "ガイド付きツアーはLEARNにあります", "Os tutoriais guiados ficam em LEARN",
        "Geführte Touren finden Sie unter LEARN", "Los recorridos guiados están en LEARN",
        "Les visites guidées se trouvent dans LEARN"],
    "protip_learn_walkthroughs_body": [
        "LEARN has short guided tours of the main controls. Use the button below to open it.",
        "В разделе LEARN есть короткие обзоры основных элементов управления. Откройте его кнопкой ниже.",
        "LEARN には主なコントロールを紹介する短いガイドツアーがあります。下のボタンで開けます。",
        "O LEARN tem tours guiados curtos pelos principais controles. Use o botão abaixo para abri-lo.",
        "LEARN bietet kurze geführte Touren durch die wichtigsten Regler. Öffnen Sie es mit der Schaltfläche unten.",
        "LEARN tiene recorridos guiados breves por los controles principales. Usa el botón de abajo para abrirlo.",
        "LEARN propose de courtes visites guidées des principales commandes. Ouvrez-le avec le bouton ci-dessous."],
    "protip_learn_walkthroughs_action": ["Open LEARN", "Открыть LEARN", "LEARNを開く", "Abrir LEARN",
                                         "LEARN öffnen", "Abrir LEARN", "Ouvrir LEARN"],
}

# The live spectrogram: the channel buttons (as the fixed tables fft_* have them), its title, the settings overlay's captions and window names, the tooltips
# of its two buttons.
SPECTROGRAM_ROWS = {
    "fft_stereo": ["STEREO", "СТЕРЕО", "ステレオ", "ESTÉREO", "STEREO", "ESTÉREO", "STÉRÉO"],
    "fft_left": ["L", "Л", "左", "E", "L", "I", "G"],
    "fft_right": ["R", "П", "右", "D", "R", "D", "D"],
    "fft_mid": ["MID", "СЕРЕДИНА", "ミッド", "MEIO", "MITTE", "CENTRO", "CENTRE"],
    "fft_sides": ["SIDES", "СТОРОНЫ", "サイド", "LATERAIS", "SEITEN", "LATERALES", "CÔTÉS"],
    "spectrogram_title": ["Spectrogram", "Спектрограмма", "スペクトログラム", "Espectrograma", "Spektrogramm",
                          "Espectrograma", "Spectrogramme"],
    "spectrogram_settings_tooltip": ["Spectrogram settings", "Настройки спектрограммы", "スペクトログラムの設定",
                                     "Configurações do espectrograma", "Spektrogramm-Einstellungen",
                                     "Ajustes del espectrograma", "Réglages du spectrogramme"],
    "spectrogram_close_settings_tooltip": ["Close spectrogram settings", "Закрыть настройки спектрограммы",
                                           "スペクトログラムの設定を閉じる", "Fechar configurações do espectrograma",
                                           "Spektrogramm-Einstellungen schließen",
                                           "Cerrar ajustes del espectrograma", "Fermer les réglages du spectrogramme"],
    "spectrogram_setting_fft_size": ["FFT Size", "Размер FFT", "FFTサイズ", "Tamanho da FFT", "FFT-Größe",
                                     "Tamaño de FFT", "Taille FFT"],
    "spectrogram_setting_window": ["Window", "Окно", "窓関数", "Janela", "Fenster", "Ventana", "Fenêtre"],
    "spectrogram_setting_average": ["Average", "Усреднение", "平均化", "Média", "Mittelung", "Promedio", "Moyenne"],
    "spectrogram_setting_release": ["Release", "Спад", "リリース", "Liberação", "Abfall", "Liberación", "Relâchement"],
    "spectrogram_setting_history": ["History", "История", "履歴", "Histórico", "Verlauf", "Historial", "Historique"],
    "spectrogram_setting_slices": ["Slices", "Срезы", "スライス", "Fatias", "Schnitte", "Cortes", "Tranches"],
    "spectrogram_setting_fade": ["Fade", "Затухание", "フェード", "Esmaecer", "Ausblenden", "Atenuación", "Fondu"],
    "spectrogram_setting_intensity": ["Intensity", "Яркость", "強度", "Intensidade", "Intensität", "Intensidad",
                                      "Intensité"],
    "spectrogram_setting_db_floor": ["dB Floor", "Нижний предел dB", "dB下限", "Piso em dB", "dB-Untergrenze",
                                     "Suelo de dB", "Plancher dB"],
    "spectrogram_setting_projection": ["Projection", "Проекция", "投影", "Projeção", "Projektion", "Proyección",
                                       "Projection"],
    "spectrogram_setting_placement": ["Placement", "Размещение", "配置", "Posicionamento", "Platzierung",
                                      "Ubicación", "Placement"],
    "spectrogram_setting_yaw": ["Yaw", "Рыскание", "ヨー", "Guinada", "Gieren", "Guiñada", "Lacet"],
    "spectrogram_setting_pitch": ["Pitch", "Тангаж", "ピッチ", "Inclinação", "Neigung", "Cabeceo", "Tangage"],
    "spectrogram_setting_roll": ["Roll", "Крен", "ロール", "Rolagem", "Rollen", "Alabeo", "Roulis"],
    "spectrogram_setting_view_depth": ["View Depth", "Глубина вида", "奥行き", "Profundidade", "Sichttiefe",
                                       "Profundidad", "Profondeur"],
    "spectrogram_setting_perspective": ["Perspective", "Перспектива", "遠近感", "Perspectiva", "Perspektive",
                                        "Perspectiva", "Perspective"],
    "spectrogram_window_rectangular": ["Rectangular", "Прямоугольное", "矩形", "Retangular", "Rechteck",
                                       "Rectangular", "Rectangulaire"],
    "spectrogram_window_triangular": ["Triangular", "Треугольное", "三角", "Triangular", "Dreieck", "Triangular",
                                      "Triangulaire"],
    "spectrogram_window_hann": ["Hann", "Ханна", "ハン", "Hann", "Hann", "Hann", "Hann"],
    "spectrogram_window_hamming": ["Hamming", "Хэмминга", "ハミング", "Hamming", "Hamming", "Hamming", "Hamming"],
    "spectrogram_window_blackman": ["Blackman", "Блэкмана", "ブラックマン", "Blackman", "Blackman", "Blackman",
                                    "Blackman"],
    "spectrogram_window_blackman_harris": ["Blackman-Harris", "Блэкмана-Харриса", "ブラックマン・ハリス",
                                           "Blackman-Harris", "Blackman-Harris", "Blackman-Harris",
                                           "Blackman-Harris"],
    "spectrogram_window_flat_top": ["Flat Top", "Плоская вершина", "フラットトップ", "Flat Top", "Flat-Top",
                                    "Flat Top", "Flat Top"],
    "spectrogram_window_kaiser": ["Kaiser", "Кайзера", "カイザー", "Kaiser", "Kaiser", "Kaiser", "Kaiser"],
}

# The landing page, the terms card and the sign-in dialog.
TEST_SCREEN_ROWS = {
    'success_part_one_title': ['Main test complete!', 'Основной тест завершён!', 'メインテスト完了!', 'Teste principal concluído!', 'Haupttest abgeschlossen!', '¡Prueba principal completada!', 'Test principal terminé !'],
    'success_part_one_description': ['Now you can add a custom test for higher resolution or conclude your test.', 'Теперь можно добавить дополнительный тест для большей точности или завершить тест.', 'より高い解像度のためにカスタムテストを追加するか、テストを終了できます。', 'Agora você pode adicionar um teste personalizado para maior resolução ou concluir seu teste.', 'Jetzt können Sie einen eigenen Test für eine höhere Auflösung hinzufügen oder den Test abschließen.', 'Ahora puedes añadir una prueba personalizada para más resolución o concluir la prueba.', 'Vous pouvez maintenant ajouter un test personnalisé pour plus de résolution ou terminer votre test.'],
    'success_part_one_options_label': ['Custom Test Options:', 'Параметры дополнительного теста:', 'カスタムテストのオプション:', 'Opções do teste personalizado:', 'Optionen des eigenen Tests:', 'Opciones de la prueba personalizada:', 'Options du test personnalisé :'],
    'success_part_one_resume_button': ['RESUME TEST', 'ПРОДОЛЖИТЬ ТЕСТ', 'テストを再開', 'RETOMAR TESTE', 'TEST FORTSETZEN', 'REANUDAR PRUEBA', 'REPRENDRE LE TEST'],
    'success_part_one_conclude_button': ['CONCLUDE TEST', 'ЗАВЕРШИТЬ ТЕСТ', 'テストを終了', 'CONCLUIR TESTE', 'TEST ABSCHLIESSEN', 'CONCLUIR PRUEBA', 'TERMINER LE TEST'],
    'success_part_one_bark_toggle': ['Bark Scale (8 frequencies)', 'Шкала Барка (8 частот)', 'バークスケール(8周波数)', 'Escala Bark (8 frequências)', 'Bark-Skala (8 Frequenzen)', 'Escala Bark (8 frecuencias)', 'Échelle de Bark (8 fréquences)'],
    'success_part_one_erb_toggle': ['ERB Scale (13 frequencies)', 'Шкала ERB (13 частот)', 'ERBスケール(13周波数)', 'Escala ERB (13 frequências)', 'ERB-Skala (13 Frequenzen)', 'Escala ERB (13 frecuencias)', 'Échelle ERB (13 fréquences)'],
    'success_part_one_lows_toggle': ['Mid Frequencies (4 data points)', 'Средние частоты (4 точки)', '中域周波数(4データポイント)', 'Frequências médias (4 pontos)', 'Mittlere Frequenzen (4 Messpunkte)', 'Frecuencias medias (4 puntos)', 'Fréquences moyennes (4 points)'],
    'success_part_one_customize_hint': ['Customize your test', 'Настройте свой тест', 'テストをカスタマイズ', 'Personalize seu teste', 'Passen Sie Ihren Test an', 'Personaliza tu prueba', 'Personnalisez votre test'],
    'success_part_one_concluding_text': ['Concluding...', 'Завершение...', '終了処理中...', 'Concluindo...', 'Wird abgeschlossen...', 'Concluyendo...', 'Finalisation...'],
    'success_part_one_error_title': ['Error', 'Ошибка', 'エラー', 'Erro', 'Fehler', 'Error', 'Erreur'],
    'success_part_one_error_conclude': ['Failed to conclude test. Please try again.', 'Не удалось завершить тест. Попробуйте ещё раз.', 'テストを終了できませんでした。もう一度お試しください。', 'Não foi possível concluir o teste. Tente novamente.', 'Der Test konnte nicht abgeschlossen werden. Bitte versuchen Sie es erneut.', 'No se pudo concluir la prueba. Inténtalo de nuevo.', 'Impossible de terminer le test. Veuillez réessayer.'],
    'success_part_one_error_engine': ['Test engine not available.', 'Тестовый движок недоступен.', 'テストエンジンを利用できません。', 'Mecanismo de teste indisponível.', 'Die Test-Engine ist nicht verfügbar.', 'El motor de pruebas no está disponible.', 'Moteur de test indisponible.'],
    'success_part_one_setup_part_two': ['Setting up Part Two...', 'Подготовка второй части...', 'パート2を準備中...', 'Preparando a Parte Dois...', 'Teil zwei wird vorbereitet...', 'Preparando la segunda parte...', 'Préparation de la deuxième partie...'],
    'success_part_one_calculate_fsi': ['Choosing the frequencies...', 'Выбор частот...', '周波数を選択中...', 'Escolhendo as frequências...', 'Frequenzen werden gewählt...', 'Eligiendo las frecuencias...', 'Choix des fréquences...'],
    'success_part_one_create_matrix': ['Building the test matrix...', 'Создание матрицы теста...', 'テストマトリクスを作成中...', 'Criando a matriz do teste...', 'Testmatrix wird erstellt...', 'Creando la matriz de la prueba...', 'Création de la matrice du test...'],
    'success_part_one_apply_calibration': ['Applying the calibration...', 'Применение калибровки...', 'キャリブレーションを適用中...', 'Aplicando a calibração...', 'Kalibrierung wird angewendet...', 'Aplicando la calibración...', "Application de l'étalonnage..."],
    'success_part_one_decode_state': ['Reading the test settings...', 'Чтение настроек теста...', 'テスト設定を読み込み中...', 'Lendo as configurações do teste...', 'Testeinstellungen werden gelesen...', 'Leyendo la configuración de la prueba...', 'Lecture des réglages du test...'],
    'success_part_one_setup_initial': ['Preparing the first tone...', 'Подготовка первого тона...', '最初のトーンを準備中...', 'Preparando o primeiro tom...', 'Erster Ton wird vorbereitet...', 'Preparando el primer tono...', 'Préparation du premier son...'],
    'success_part_one_setup_complete': ['Part Two setup complete!', 'Вторая часть готова!', 'パート2の準備が完了しました!', 'Parte Dois pronta!', 'Teil zwei ist bereit!', '¡Segunda parte lista!', 'Deuxième partie prête !'],
    "breakpoint_modal_error_conclude": ["Failed to conclude test. Please try again.",
                                        "Не удалось завершить тест. Попробуйте ещё раз.",
                                        "テストを終了できませんでした。もう一度お試しください。",
                                        "Não foi possível concluir o teste. Tente novamente.",
                                        "Der Test konnte nicht abgeschlossen werden. Bitte versuchen Sie es erneut.",
                                        "No se pudo concluir la prueba. Inténtalo de nuevo.",
                                        "Impossible de terminer le test. Veuillez réessayer."],
    "breakpoint_modal_resume_button": ["Resume", "Продолжить", "再開", "Retomar", "Fortsetzen", "Reanudar", "Reprendre"],
    "breakpoint_modal_save_button": ["Save & Come Back Later", "Сохранить и вернуться позже", "保存して後で再開",
                                     "Salvar e voltar depois", "Speichern und später weitermachen",
                                     "Guardar y volver más tarde", "Enregistrer et revenir plus tard"],
    "breakpoint_modal_conclude_button": ["CONCLUDE TEST NOW", "ЗАВЕРШИТЬ ТЕСТ СЕЙЧАС", "今すぐテストを終了",
                                         "CONCLUIR O TESTE AGORA", "TEST JETZT ABSCHLIESSEN",
                                         "CONCLUIR LA PRUEBA AHORA", "TERMINER LE TEST MAINTENANT"],
    "breakpoint_modal_conclude_hint": ["Finish with a 125 Hz \u2013 10 kHz profile. You can add the remaining frequencies later.",
                                       "Завершить с профилем 125 Гц \u2013 10 кГц. Остальные частоты можно добавить позже.",
                                       "125 Hz \u2013 10 kHz のプロファイルで終了します。残りの周波数は後で追加できます。",
                                       "Termine com um perfil de 125 Hz \u2013 10 kHz. Você pode adicionar as demais frequências depois.",
                                       "Mit einem Profil von 125 Hz \u2013 10 kHz abschließen. Die übrigen Frequenzen können Sie später ergänzen.",
                                       "Termina con un perfil de 125 Hz \u2013 10 kHz. Puedes añadir las demás frecuencias más tarde.",
                                       "Terminer avec un profil 125 Hz \u2013 10 kHz. Vous pourrez ajouter les autres fréquences plus tard."],
    "breakpoint_modal_concluding_text": ["Concluding...", "Завершение...", "終了処理中...", "Concluindo...",
                                         "Wird abgeschlossen...", "Concluyendo...", "Finalisation..."],
    "breakpoint_modal_progress_25": ["25% COMPLETE", "ВЫПОЛНЕНО 25%", "25% 完了", "25% CONCLUÍDO", "25% ERLEDIGT",
                                     "25% COMPLETADO", "25% TERMINÉ"],
    "breakpoint_modal_progress_50": ["50% COMPLETE", "ВЫПОЛНЕНО 50%", "50% 完了", "50% CONCLUÍDO", "50% ERLEDIGT",
                                     "50% COMPLETADO", "50% TERMINÉ"],
    "breakpoint_modal_progress_75": ["75% COMPLETE", "ВЫПОЛНЕНО 75%", "75% 完了", "75% CONCLUÍDO", "75% ERLEDIGT",
                                     "75% COMPLETADO", "75% TERMINÉ"],
    "breakpoint_modal_title_25": ["YOU'RE DOING GREAT!", "У ВАС ОТЛИЧНО ПОЛУЧАЕТСЯ!", "順調です!", "VOCÊ ESTÁ INDO MUITO BEM!",
                                  "SIE MACHEN DAS GROSSARTIG!", "¡LO ESTÁS HACIENDO GENIAL!", "VOUS VOUS EN SORTEZ TRÈS BIEN !"],
    "breakpoint_modal_title_50": ["Great Work. You're halfway there!", "Отличная работа. Половина пути пройдена!",
                                  "お疲れさまです。半分まで来ました!", "Ótimo trabalho. Você está na metade!",
                                  "Gute Arbeit. Sie haben die Hälfte geschafft!", "Buen trabajo. ¡Vas por la mitad!",
                                  "Beau travail. Vous êtes à mi-chemin !"],
    "breakpoint_modal_title_75": ["You're so close!", "Совсем немного осталось!", "あと少しです!", "Falta muito pouco!",
                                  "Sie haben es fast geschafft!", "¡Ya casi está!", "Vous y êtes presque !"],
    "breakpoint_modal_desc_break": ["You can also take a break and come back later.",
                                    "Можно сделать перерыв и вернуться позже.",
                                    "休憩して後で戻ってくることもできます。",
                                    "Você também pode fazer uma pausa e voltar depois.",
                                    "Sie können auch eine Pause machen und später weitermachen.",
                                    "También puedes tomar un descanso y volver más tarde.",
                                    "Vous pouvez aussi faire une pause et revenir plus tard."],
}

# The test screen's restart dialog and manual audition sheet.
TEST_OVERLAY_ROWS = {
    "restart_button_cancel": ["CANCEL", "ОТМЕНА", "キャンセル", "CANCELAR", "ABBRECHEN", "CANCELAR", "ANNULER"],
    "restart_button_current": ["RESTART CURRENT", "ЗАНОВО ТЕКУЩУЮ", "現在をやり直す", "REINICIAR ATUAL",
                               "AKTUELLE NEU", "REINICIAR ACTUAL", "RECOMMENCER L'ACTUELLE"],
    "restart_button_prior": ["RESTART PRIOR", "ЗАНОВО ПРЕДЫДУЩУЮ", "前をやり直す", "REINICIAR ANTERIOR",
                             "VORHERIGE NEU", "REINICIAR ANTERIOR", "RECOMMENCER LA PRÉCÉDENTE"],
    "restart_button_checkpoint": ["RESTART CHECKPOINT", "ЗАНОВО С КОНТРОЛЬНОЙ ТОЧКИ", "チェックポイントからやり直す",
                                  "REINICIAR DO PONTO", "AB KONTROLLPUNKT NEU", "REINICIAR DESDE EL PUNTO",
                                  "RECOMMENCER AU POINT DE CONTRÔLE"],
    "restart_ear_right": ["Right Ear", "Правое ухо", "右耳", "Ouvido direito", "Rechtes Ohr", "Oído derecho",
                          "Oreille droite"],
    "restart_ear_left": ["Left Ear", "Левое ухо", "左耳", "Ouvido esquerdo", "Linkes Ohr", "Oído izquierdo",
                         "Oreille gauche"],
    "restart_title_selection": ["Restart Options", "Варианты перезапуска", "やり直しのオプション", "Opções de reinício",
                                "Neustart-Optionen", "Opciones de reinicio", "Options de reprise"],
    "restart_title_current": ["Restart Current Frequency", "Заново текущую частоту", "現在の周波数をやり直す",
                              "Reiniciar frequência atual", "Aktuelle Frequenz neu starten",
                              "Reiniciar la frecuencia actual", "Recommencer la fréquence actuelle"],
    "restart_title_prior": ["Go Back to Previous Frequency", "Вернуться к предыдущей частоте", "前の周波数に戻る",
                            "Voltar à frequência anterior", "Zur vorherigen Frequenz zurück",
                            "Volver a la frecuencia anterior", "Revenir à la fréquence précédente"],
    "restart_title_checkpoint": ["Restart from Checkpoint", "Заново с контрольной точки", "チェックポイントからやり直す",
                                 "Reiniciar do ponto de controle", "Ab Kontrollpunkt neu starten",
                                 "Reiniciar desde el punto de control", "Recommencer au point de contrôle"],
    "restart_msg_current_existing": [
        "This will restart testing for THIS frequency only. You will re-test from the starting volume level.",
        "Тест будет перезапущен только для ЭТОЙ частоты. Вы пройдёте её заново с начальной громкости.",
        "この周波数のみテストをやり直します。開始音量からもう一度テストします。",
        "Isto reinicia o teste apenas DESTA frequência. Você testará de novo a partir do volume inicial.",
        "Nur DIESE Frequenz wird neu getestet. Sie beginnen wieder bei der Startlautstärke.",
        "Se reiniciará la prueba solo de ESTA frecuencia. Volverás a probar desde el volumen inicial.",
        "Seule CETTE fréquence sera retestée. Vous reprendrez au volume de départ."],
    "restart_msg_current_no_data": [
        "This will restart testing for THIS frequency only. Your current progress on {freq} Hz will be reset to the starting volume level.",
        "Тест будет перезапущен только для ЭТОЙ частоты. Прогресс на {freq} Гц вернётся к начальной громкости.",
        "この周波数のみテストをやり直します。{freq} Hz の進行は開始音量に戻ります。",
        "Isto reinicia o teste apenas DESTA frequência. Seu progresso em {freq} Hz volta ao volume inicial.",
        "Nur DIESE Frequenz wird neu getestet. Ihr Fortschritt bei {freq} Hz wird auf die Startlautstärke zurückgesetzt.",
        "Se reiniciará la prueba solo de ESTA frecuencia. Tu progreso en {freq} Hz vuelve al volumen inicial.",
        "Seule CETTE fréquence sera retestée. Votre progression à {freq} Hz revient au volume de départ."],
    "restart_warn_will_delete": ["WILL DELETE: {freq} Hz {ear} @ {db} dB", "БУДЕТ УДАЛЕНО: {freq} Гц {ear} @ {db} дБ",
                                 "削除されます: {freq} Hz {ear} @ {db} dB", "SERÁ EXCLUÍDO: {freq} Hz {ear} @ {db} dB",
                                 "WIRD GELÖSCHT: {freq} Hz {ear} @ {db} dB", "SE BORRARÁ: {freq} Hz {ear} @ {db} dB",
                                 "SERA SUPPRIMÉ : {freq} Hz {ear} @ {db} dB"],
    "restart_warn_nothing_deleted": [
        "Nothing will be deleted (no completed result yet).", "Ничего не будет удалено (завершённого результата ещё нет).",
        "何も削除されません(完了した結果はまだありません)。", "Nada será excluído (ainda não há resultado concluído).",
        "Es wird nichts gelöscht (noch kein abgeschlossenes Ergebnis).",
        "No se borrará nada (aún no hay un resultado completado).",
        "Rien ne sera supprimé (aucun résultat terminé pour l'instant)."],
    "restart_msg_prior": [
        "This will go back and re-test ONLY this one frequency. The existing result will be cleared and replaced with the new result. All other completed results remain unchanged.",
        "Вы вернётесь и заново проверите ТОЛЬКО эту частоту. Прежний результат будет заменён новым. Остальные результаты не изменятся.",
        "この1つの周波数だけに戻って再テストします。既存の結果は消去され、新しい結果に置き換わります。他の完了した結果はそのままです。",
        "Você volta e testa de novo SOMENTE esta frequência. O resultado existente será substituído pelo novo. Os demais resultados não mudam.",
        "Es wird NUR diese eine Frequenz erneut getestet. Das vorhandene Ergebnis wird durch das neue ersetzt. Alle anderen Ergebnisse bleiben erhalten.",
        "Volverás a probar SOLO esta frecuencia. El resultado existente se borrará y se sustituirá por el nuevo. Los demás resultados no cambian.",
        "Vous revenez retester UNIQUEMENT cette fréquence. Le résultat existant sera remplacé par le nouveau. Les autres résultats restent inchangés."],
    "restart_msg_checkpoint": [
        "This will restart the test from the beginning of the current segment. All progress within this segment will be reset. You will need to press START TEST to begin.",
        "Тест начнётся заново с начала текущего сегмента. Весь прогресс в нём будет сброшен. Чтобы начать, нажмите НАЧАТЬ ТЕСТ.",
        "現在のセグメントの最初からテストをやり直します。このセグメントの進行はすべてリセットされます。テスト開始を押して始めてください。",
        "O teste recomeça do início do segmento atual. Todo o progresso neste segmento será zerado. Pressione INICIAR TESTE para começar.",
        "Der Test beginnt am Anfang des aktuellen Abschnitts neu. Der Fortschritt in diesem Abschnitt wird zurückgesetzt. Drücken Sie TEST STARTEN, um zu beginnen.",
        "La prueba se reiniciará desde el principio del segmento actual. Se perderá el progreso de este segmento. Pulsa INICIAR PRUEBA para empezar.",
        "Le test reprend au début du segment actuel. Toute la progression de ce segment sera remise à zéro. Appuyez sur DÉMARRER LE TEST pour commencer."],
    "restart_warn_checkpoint": ["Any results from this segment will be cleared.",
                                "Все результаты этого сегмента будут удалены.",
                                "このセグメントの結果はすべて消去されます。",
                                "Todos os resultados deste segmento serão apagados.",
                                "Alle Ergebnisse dieses Abschnitts werden gelöscht.",
                                "Se borrarán todos los resultados de este segmento.",
                                "Tous les résultats de ce segment seront effacés."],
    "restart_segment_1_right": ["Segment 1 (Right Ear)", "Сегмент 1 (правое ухо)", "セグメント1(右耳)",
                                "Segmento 1 (ouvido direito)", "Abschnitt 1 (rechtes Ohr)", "Segmento 1 (oído derecho)",
                                "Segment 1 (oreille droite)"],
    "restart_segment_2_left": ["Segment 2 (Left Ear)", "Сегмент 2 (левое ухо)", "セグメント2(左耳)",
                               "Segmento 2 (ouvido esquerdo)", "Abschnitt 2 (linkes Ohr)", "Segmento 2 (oído izquierdo)",
                               "Segment 2 (oreille gauche)"],
    "restart_segment_3_right": ["Segment 3 (Right Ear)", "Сегмент 3 (правое ухо)", "セグメント3(右耳)",
                                "Segmento 3 (ouvido direito)", "Abschnitt 3 (rechtes Ohr)", "Segmento 3 (oído derecho)",
                                "Segment 3 (oreille droite)"],
    "restart_segment_4_left": ["Segment 4 (Left Ear)", "Сегмент 4 (левое ухо)", "セグメント4(左耳)",
                               "Segmento 4 (ouvido esquerdo)", "Abschnitt 4 (linkes Ohr)", "Segmento 4 (oído izquierdo)",
                               "Segment 4 (oreille gauche)"],
    "restart_part2_segment_1": ["Part 2 - Segment 1", "Часть 2 - сегмент 1", "パート2 - セグメント1", "Parte 2 - Segmento 1",
                                "Teil 2 - Abschnitt 1", "Parte 2 - Segmento 1", "Partie 2 - Segment 1"],
    "restart_part2_segment_2": ["Part 2 - Segment 2", "Часть 2 - сегмент 2", "パート2 - セグメント2", "Parte 2 - Segmento 2",
                                "Teil 2 - Abschnitt 2", "Parte 2 - Segmento 2", "Partie 2 - Segment 2"],
    "restart_part2_segment_3": ["Part 2 - Segment 3", "Часть 2 - сегмент 3", "パート2 - セグメント3", "Parte 2 - Segmento 3",
                                "Teil 2 - Abschnitt 3", "Parte 2 - Segmento 3", "Partie 2 - Segment 3"],
    "restart_part2_segment_4": ["Part 2 - Segment 4", "Часть 2 - сегмент 4", "パート2 - セグメント4", "Parte 2 - Segmento 4",
                                "Teil 2 - Abschnitt 4", "Parte 2 - Segmento 4", "Partie 2 - Segment 4"],
    "restart_label_not_available_segment": ["(Not available - at segment start)", "(Недоступно - начало сегмента)",
                                            "(利用不可 - セグメントの先頭)", "(Indisponível - início do segmento)",
                                            "(Nicht verfügbar - Abschnittsanfang)", "(No disponible - inicio del segmento)",
                                            "(Indisponible - début du segment)"],
    "restart_label_not_available_first": ["(Not available - at first sample)", "(Недоступно - первый сэмпл)",
                                          "(利用不可 - 最初のサンプル)", "(Indisponível - primeira amostra)",
                                          "(Nicht verfügbar - erstes Sample)", "(No disponible - primera muestra)",
                                          "(Indisponible - premier échantillon)"],
    "restart_label_will_delete_db": ["(will delete {db} dB)", "(будет удалено {db} дБ)", "({db} dB を削除)",
                                     "(excluirá {db} dB)", "(löscht {db} dB)", "(borrará {db} dB)",
                                     "(supprimera {db} dB)"],
    "dialog_success_title": ["Success", "Готово", "成功", "Sucesso", "Erfolg", "Éxito", "Succès"],
    "audition_panel_title": ["Manual Audition", "Ручное прослушивание", "手動試聴", "Audição manual", "Manuelles Anhören",
                             "Audición manual", "Écoute manuelle"],
    "test_label_frequency_default": ["Frequency: ---", "Частота: ---", "周波数: ---", "Frequência: ---",
                                     "Frequenz: ---", "Frecuencia: ---", "Fréquence : ---"],
    "test_label_frequency_hz": ["Frequency: {freq} Hz", "Частота: {freq} Гц", "周波数: {freq} Hz",
                                "Frequência: {freq} Hz", "Frequenz: {freq} Hz", "Frecuencia: {freq} Hz",
                                "Fréquence : {freq} Hz"],
    "audition_loaded_sample": ["Loaded Sample", "Загруженный сэмпл", "読み込んだサンプル", "Amostra carregada",
                               "Geladenes Sample", "Muestra cargada", "Échantillon chargé"],
    "audition_file_sr": ["File", "Файл", "ファイル", "Arquivo", "Datei", "Archivo", "Fichier"],
    "audition_host_sr": ["Host", "Хост", "ホスト", "Host", "Host", "Host", "Hôte"],
    "audition_headphone": ["Headphone", "Наушники", "ヘッドホン", "Fone", "Kopfhörer", "Auriculares", "Casque"],
    "audition_target_db": ["Target dB", "Цель, дБ", "目標 dB", "dB alvo", "Ziel-dB", "dB objetivo", "dB cible"],
    "audition_ear_left": ["Left Ear", "Левое ухо", "左耳", "Ouvido esquerdo", "Linkes Ohr", "Oído izquierdo",
                          "Oreille gauche"],
    "audition_ear_right": ["Right Ear", "Правое ухо", "右耳", "Ouvido direito", "Rechtes Ohr", "Oído derecho",
                           "Oreille droite"],
    "audition_play": ["PLAY", "ИГРАТЬ", "再生", "TOCAR", "ABSPIELEN", "REPRODUCIR", "LIRE"],
    "account_overlay_dismiss_button": ["X", "X", "X", "X", "X", "X", "X"],
}

# The results screen: the dB HL table, the chart, the legend, the categories and the buttons.
RESULTS_VIEW_ROWS = {
    "dbhl_table_title": ["Hearing Threshold Results (dBHL)", "Пороги слуха (дБ HL)", "聴覚閾値の結果(dBHL)",
                         "Limiares auditivos (dBHL)", "Hörschwellen (dBHL)", "Umbrales auditivos (dBHL)",
                         "Seuils auditifs (dBHL)"],
    "dbhl_table_header_frequency": ["Frequency", "Частота", "周波数", "Frequência", "Frequenz", "Frecuencia", "Fréquence"],
    "dbhl_table_header_left_ear": ["Left Ear", "Левое ухо", "左耳", "Ouvido esquerdo", "Linkes Ohr", "Oído izquierdo",
                                   "Oreille gauche"],
    "dbhl_table_header_right_ear": ["Right Ear", "Правое ухо", "右耳", "Ouvido direito", "Rechtes Ohr", "Oído derecho",
                                    "Oreille droite"],
    "dbhl_table_row_average": ["Average", "Среднее", "平均", "Média", "Mittelwert", "Promedio", "Moyenne"],
    "dbhl_table_row_classification": ["Classification", "Оценка", "分類", "Classificação", "Einstufung", "Clasificación",
                                      "Classification"],
    "dbhl_table_unit_suffix": [" dBHL", " дБ HL", " dBHL", " dBHL", " dBHL", " dBHL", " dBHL"],
    "dbhl_table_no_data": ["-", "-", "-", "-", "-", "-", "-"],
    "scatter_plot_title": ["FULL SPECTRUM TEST RESULTS", "РЕЗУЛЬТАТЫ ПО ВСЕМУ СПЕКТРУ", "全帯域のテスト結果",
                           "RESULTADOS DO ESPECTRO COMPLETO", "ERGEBNISSE ÜBER DAS GANZE SPEKTRUM",
                           "RESULTADOS DEL ESPECTRO COMPLETO", "RÉSULTATS SUR TOUT LE SPECTRE"],
    "scatter_plot_x_axis": ["Frequency (kHz)", "Частота (кГц)", "周波数(kHz)", "Frequência (kHz)", "Frequenz (kHz)",
                            "Frecuencia (kHz)", "Fréquence (kHz)"],
    "scatter_plot_y_axis": ["Hearing Level (dB)", "Уровень слуха (дБ)", "聴力レベル(dB)", "Nível auditivo (dB)",
                            "Hörpegel (dB)", "Nivel auditivo (dB)", "Niveau auditif (dB)"],
    "results_subtitle": [
        "You have completed your test. Let's look at your results & hearing profile in two graphics.",
        "Вы прошли тест. Посмотрим на результаты и профиль слуха на двух графиках.",
        "テストが完了しました。2つのグラフで結果と聴覚プロファイルを見てみましょう。",
        "Você concluiu o teste. Vamos ver seus resultados e seu perfil auditivo em dois gráficos.",
        "Sie haben den Test abgeschlossen. Sehen wir uns Ihre Ergebnisse und Ihr Hörprofil in zwei Grafiken an.",
        "Has completado la prueba. Veamos tus resultados y tu perfil auditivo en dos gráficos.",
        "Vous avez terminé le test. Voyons vos résultats et votre profil auditif en deux graphiques."],
    "results_description": [
        "The next graph compares your hearing test results to the ideal hearing curve. Results above the pink line suggest reduced sensitivity in certain frequencies.",
        "График ниже сравнивает ваши результаты с кривой идеального слуха. Точки выше розовой линии говорят о сниженной чувствительности на этих частотах.",
        "次のグラフは、あなたの結果を理想的な聴覚曲線と比べたものです。ピンクの線より上の結果は、その周波数で感度が低いことを示します。",
        "O gráfico a seguir compara seus resultados com a curva de audição ideal. Resultados acima da linha rosa indicam menor sensibilidade em certas frequências.",
        "Die folgende Grafik vergleicht Ihre Ergebnisse mit der idealen Hörkurve. Werte oberhalb der rosa Linie deuten auf eine geringere Empfindlichkeit bei bestimmten Frequenzen hin.",
        "El siguiente gráfico compara tus resultados con la curva de audición ideal. Los resultados por encima de la línea rosa indican menor sensibilidad en ciertas frecuencias.",
        "Le graphique suivant compare vos résultats à la courbe d'audition idéale. Les résultats au-dessus de la ligne rose indiquent une sensibilité réduite à certaines fréquences."],
    "results_description_replaced": [
        "A crossed hollow marker shows a response that did not fit the rest of your results for that ear and was replaced; the dashed line leads to the estimated value now used.",
        "Перечёркнутый пустой маркер показывает ответ, который не согласуется с остальными результатами этого уха и был заменён; пунктир ведёт к оценке, которая используется теперь.",
        "×印の付いた白抜きのマーカーは、その耳の他の結果と合わず置き換えられた応答です。破線は現在使われている推定値を示します。",
        "Um marcador vazado riscado mostra uma resposta que não combinou com os demais resultados daquele ouvido e foi substituída; a linha tracejada leva ao valor estimado usado agora.",
        "Ein durchgestrichener hohler Marker zeigt eine Antwort, die nicht zu den übrigen Ergebnissen dieses Ohrs passte und ersetzt wurde; die gestrichelte Linie führt zum jetzt verwendeten Schätzwert.",
        "Un marcador hueco tachado muestra una respuesta que no encajaba con el resto de resultados de ese oído y fue sustituida; la línea discontinua lleva al valor estimado que se usa ahora.",
        "Un marqueur creux barré indique une réponse qui ne correspondait pas aux autres résultats de cette oreille et a été remplacée ; la ligne pointillée mène à la valeur estimée désormais utilisée."],
    "results_left_ear_legend": ["Left Ear", "Левое ухо", "左耳", "Ouvido esquerdo", "Linkes Ohr", "Oído izquierdo",
                                "Oreille gauche"],
    "results_right_ear_legend": ["Right Ear", "Правое ухо", "右耳", "Ouvido direito", "Rechtes Ohr", "Oído derecho",
                                 "Oreille droite"],
    "results_reference_legend": ["Normal Hearing Reference", "Норма слуха", "正常聴力の基準", "Referência de audição normal",
                                 "Referenz normales Hören", "Referencia de audición normal", "Référence d'audition normale"],
    "results_replaced_legend": ["Replaced response (measured value)", "Заменённый ответ (измеренное значение)",
                                "置き換えられた応答(測定値)", "Resposta substituída (valor medido)",
                                "Ersetzte Antwort (Messwert)", "Respuesta sustituida (valor medido)",
                                "Réponse remplacée (valeur mesurée)"],
    "results_thresholds_explanation": [
        "We evaluate your hearing thresholds at four frequencies commonly used to assess overall hearing status. The dBHL values indicate how much louder sounds need to be for you to hear them compared to a normal hearing model.",
        "Мы оцениваем пороги слуха на четырёх частотах, которые обычно используют для общей оценки слуха. Значения в дБ HL показывают, насколько громче должны быть звуки, чтобы вы их услышали, по сравнению с моделью нормального слуха.",
        "全体的な聴力の評価によく使われる4つの周波数で聴覚閾値を評価します。dBHLの値は、正常聴力のモデルと比べて、どれだけ大きな音でないと聞こえないかを示します。",
        "Avaliamos seus limiares auditivos em quatro frequências usadas com frequência para avaliar a audição em geral. Os valores em dBHL indicam quanto mais altos os sons precisam ser para você ouvi-los, em comparação com um modelo de audição normal.",
        "Wir bewerten Ihre Hörschwellen bei vier Frequenzen, die üblicherweise für die Gesamtbeurteilung des Hörens dienen. Die dBHL-Werte geben an, wie viel lauter Töne sein müssen, damit Sie sie hören, verglichen mit einem Modell normalen Hörens.",
        "Evaluamos tus umbrales auditivos en cuatro frecuencias que se usan habitualmente para valorar la audición general. Los valores en dBHL indican cuánto más fuertes deben ser los sonidos para que los oigas, comparado con un modelo de audición normal.",
        "Nous évaluons vos seuils auditifs à quatre fréquences couramment utilisées pour juger l'audition globale. Les valeurs en dBHL indiquent de combien les sons doivent être plus forts pour que vous les entendiez, par rapport à un modèle d'audition normale."],
    "results_cleaned_marks_note_outlier": [
        "* This response did not fit the rest of your results for that ear and was replaced by an estimate from neighbouring frequencies; the value you responded at is in brackets.",
        "* Этот ответ не согласуется с остальными результатами этого уха и заменён оценкой по соседним частотам; уровень, на котором вы ответили, указан в скобках.",
        "* この応答はその耳の他の結果と合わなかったため、近くの周波数からの推定値に置き換えられました。応答したレベルは括弧内にあります。",
        "* Esta resposta não combinou com os demais resultados daquele ouvido e foi substituída por uma estimativa das frequências vizinhas; o valor em que você respondeu está entre parênteses.",
        "* Diese Antwort passte nicht zu den übrigen Ergebnissen dieses Ohrs und wurde durch eine Schätzung aus benachbarten Frequenzen ersetzt; der Wert, bei dem Sie reagiert haben, steht in Klammern.",
        "* Esta respuesta no encajaba con el resto de resultados de ese oído y se sustituyó por una estimación de las frecuencias vecinas; el valor al que respondiste está entre paréntesis.",
        "* Cette réponse ne correspondait pas aux autres résultats de cette oreille et a été remplacée par une estimation tirée des fréquences voisines ; la valeur à laquelle vous avez répondu est entre parenthèses."],
    "results_cleaned_marks_note_unheard": [
        "\u2020 No response at this tone; the value is estimated from neighbouring frequencies.",
        "\u2020 На этот тон ответа не было; значение оценено по соседним частотам.",
        "\u2020 この音には応答がありませんでした。値は近くの周波数から推定しています。",
        "\u2020 Sem resposta a este tom; o valor é estimado a partir das frequências vizinhas.",
        "\u2020 Keine Antwort auf diesen Ton; der Wert ist aus benachbarten Frequenzen geschätzt.",
        "\u2020 Sin respuesta a este tono; el valor se estima a partir de las frecuencias vecinas.",
        "\u2020 Aucune réponse à ce son ; la valeur est estimée à partir des fréquences voisines."],
    "results_definitions_header": ["Definitions of Hearing Loss:", "Степени снижения слуха:", "難聴の定義:",
                                   "Definições de perda auditiva:", "Definitionen von Hörverlust:",
                                   "Definiciones de pérdida auditiva:", "Définitions de la perte auditive :"],
    "results_definitions_title": ["Definitions of Hearing Loss:", "Степени снижения слуха:", "難聴の定義:",
                                  "Definições de perda auditiva:", "Definitionen von Hörverlust:",
                                  "Definiciones de pérdida auditiva:", "Définitions de la perte auditive :"],
    "results_learn_more_label": ["Learn more about hearing loss categories", "Подробнее о степенях снижения слуха",
                                 "難聴の分類について詳しく", "Saiba mais sobre as categorias de perda auditiva",
                                 "Mehr über die Stufen des Hörverlusts", "Más sobre las categorías de pérdida auditiva",
                                 "En savoir plus sur les catégories de perte auditive"],
    "results_definitions_button": ["Hearing Loss Definitions", "Степени снижения слуха", "難聴の定義",
                                   "Definições de perda auditiva", "Hörverlust-Definitionen",
                                   "Definiciones de pérdida auditiva", "Définitions de la perte auditive"],
    "results_return_home_button": ["Return Home", "На главную", "ホームに戻る", "Voltar ao início", "Zur Startseite",
                                   "Volver al inicio", "Retour à l'accueil"],
    "results_to_personalization_button": ["To Personalization", "К персонализации", "パーソナライズへ",
                                          "Para a personalização", "Zur Personalisierung", "A la personalización",
                                          "Vers la personnalisation"],
    "results_panel_to_onyr_button": ["Export Test", "Экспорт теста", "テストを書き出す", "Exportar teste", "Test exportieren",
                                     "Exportar prueba", "Exporter le test"],
    "results_panel_export_hint": ["For offline use with ONYR Studio", "Для работы без сети в ONYR Studio",
                                  "ONYR Studio でオフライン利用", "Para uso offline com o ONYR Studio",
                                  "Zur Offline-Nutzung mit ONYR Studio", "Para uso sin conexión con ONYR Studio",
                                  "Pour un usage hors ligne avec ONYR Studio"],
    "results_normal_hearing": ["Normal Hearing", "Нормальный слух", "正常聴力", "Audição normal", "Normales Hören",
                               "Audición normal", "Audition normale"],
    "results_mild_hearing_loss": ["Mild Hearing Loss", "Лёгкое снижение слуха", "軽度難聴", "Perda auditiva leve",
                                  "Leichter Hörverlust", "Pérdida auditiva leve", "Perte auditive légère"],
    "results_moderate_hearing_loss": ["Moderate Hearing Loss", "Умеренное снижение слуха", "中等度難聴",
                                      "Perda auditiva moderada", "Mittelgradiger Hörverlust", "Pérdida auditiva moderada",
                                      "Perte auditive moyenne"],
    "results_severe_hearing_loss": ["Severe Hearing Loss", "Тяжёлое снижение слуха", "高度難聴", "Perda auditiva severa",
                                    "Hochgradiger Hörverlust", "Pérdida auditiva severa", "Perte auditive sévère"],
    "results_normal_hearing_def": [
        "The ability to hear sounds as quiet as a soft whisper, typically defined as thresholds of 20 dB HL or better across all frequencies. This level of hearing allows one to detect very low-level sounds in quiet environments.",
        "Способность слышать звуки тише шёпота; обычно это пороги 20 дБ HL или лучше на всех частотах. Такой слух позволяет различать очень тихие звуки в тишине.",
        "ささやき声ほどの小さな音を聞き取れる状態で、通常はすべての周波数で閾値が20 dB HL以下と定義されます。静かな環境でとても小さな音にも気づけます。",
        "A capacidade de ouvir sons tão baixos quanto um sussurro suave, em geral definida por limiares de 20 dB HL ou melhores em todas as frequências. Esse nível permite perceber sons muito baixos em ambientes silenciosos.",
        "Die Fähigkeit, Töne so leise wie ein sanftes Flüstern zu hören, meist definiert als Hörschwellen von 20 dB HL oder besser bei allen Frequenzen. So lassen sich in ruhiger Umgebung sehr leise Geräusche wahrnehmen.",
        "La capacidad de oír sonidos tan suaves como un susurro, definida normalmente por umbrales de 20 dB HL o mejores en todas las frecuencias. Permite detectar sonidos muy débiles en entornos silenciosos.",
        "La capacité d'entendre des sons aussi faibles qu'un léger chuchotement, définie en général par des seuils de 20 dB HL ou mieux à toutes les fréquences. Ce niveau permet de percevoir des sons très faibles dans le calme."],
    "results_mild_hearing_loss_def": [
        "Hearing thresholds are between 21 and 40 dB HL. Individuals with mild hearing loss may struggle to hear soft sounds, such as whispers or distant conversations. This level of hearing loss can make it difficult to understand speech clearly in noisy environments.",
        "Пороги слуха от 21 до 40 дБ HL. При лёгком снижении трудно расслышать тихие звуки — шёпот или далёкий разговор — и разобрать речь в шуме.",
        "聴覚閾値は21〜40 dB HLです。軽度難聴では、ささやき声や遠くの会話など小さな音が聞き取りにくく、騒がしい場所で言葉をはっきり理解しにくくなります。",
        "Limiares auditivos entre 21 e 40 dB HL. Pessoas com perda leve podem ter dificuldade com sons baixos, como sussurros ou conversas distantes, e em entender a fala em ambientes ruidosos.",
        "Die Hörschwellen liegen zwischen 21 und 40 dB HL. Bei leichtem Hörverlust sind leise Töne wie Flüstern oder entfernte Gespräche schwer zu hören, und Sprache in lauter Umgebung ist schwer zu verstehen.",
        "Umbrales auditivos entre 21 y 40 dB HL. Con una pérdida leve cuesta oír sonidos suaves, como susurros o conversaciones lejanas, y entender el habla en entornos ruidosos.",
        "Seuils auditifs entre 21 et 40 dB HL. Une perte légère rend difficile l'écoute des sons faibles, comme les chuchotements ou les conversations lointaines, et la compréhension de la parole dans le bruit."],
    "results_moderate_hearing_loss_def": [
        "Hearing thresholds are between 41 and 60 dB HL. Those with moderate hearing loss often require higher volumes for television and radio, and may not understand speech when background noise is present. Conversations need to be conducted at raised voice levels.",
        "Пороги слуха от 41 до 60 дБ HL. При умеренном снижении телевизор и радио приходится делать громче, речь в шуме часто не разобрать, а говорить нужно громче обычного.",
        "聴覚閾値は41〜60 dB HLです。中等度難聴では、テレビやラジオの音量を上げる必要があり、周囲に雑音があると言葉が理解しにくく、会話には大きな声が必要です。",
        "Limiares auditivos entre 41 e 60 dB HL. Quem tem perda moderada costuma precisar de volume mais alto na TV e no rádio, pode não entender a fala com ruído de fundo e precisa de conversas em voz alta.",
        "Die Hörschwellen liegen zwischen 41 und 60 dB HL. Bei mittelgradigem Hörverlust müssen Fernseher und Radio oft lauter sein, Sprache mit Hintergrundgeräuschen wird oft nicht verstanden, und Gespräche brauchen eine erhobene Stimme.",
        "Umbrales auditivos entre 41 y 60 dB HL. Con una pérdida moderada suele hacer falta más volumen en la televisión y la radio, el habla con ruido de fondo puede no entenderse y las conversaciones requieren alzar la voz.",
        "Seuils auditifs entre 41 et 60 dB HL. Une perte moyenne demande souvent de monter le volume de la télévision et de la radio ; la parole dans le bruit peut échapper, et il faut parler plus fort."],
    "results_severe_hearing_loss_def": [
        "Hearing thresholds are greater than 60 dB HL. Severe hearing loss significantly impacts the ability to hear most conversations. Individuals may rely on lip-reading or sign language, and generally require amplification devices to assist with hearing.",
        "Пороги слуха выше 60 дБ HL. Тяжёлое снижение мешает слышать большинство разговоров; люди часто опираются на чтение по губам или жестовый язык и обычно нуждаются в слуховых аппаратах.",
        "聴覚閾値が60 dB HLを超えます。高度難聴ではほとんどの会話が聞き取りにくく、読唇や手話に頼ることがあり、一般に補聴機器が必要です。",
        "Limiares auditivos acima de 60 dB HL. A perda severa afeta muito a capacidade de ouvir a maioria das conversas; a pessoa pode depender de leitura labial ou língua de sinais e geralmente precisa de aparelhos de amplificação.",
        "Die Hörschwellen liegen über 60 dB HL. Hochgradiger Hörverlust erschwert das Verstehen der meisten Gespräche erheblich; Betroffene sind oft auf Lippenlesen oder Gebärdensprache angewiesen und brauchen meist Hörgeräte.",
        "Umbrales auditivos superiores a 60 dB HL. La pérdida severa afecta mucho a la capacidad de oír la mayoría de conversaciones; se puede depender de la lectura labial o la lengua de signos y suelen necesitarse audífonos.",
        "Seuils auditifs supérieurs à 60 dB HL. Une perte sévère empêche d'entendre la plupart des conversations ; on s'appuie souvent sur la lecture labiale ou la langue des signes, et des aides auditives sont généralement nécessaires."],
}

# The running test's screen: the Heard button, the readouts, the sample-rate line, its errors and
# the restart confirmations.
TEST_FLOW_ROWS = {
    "test_button_heard": ["I HEARD IT", "Я СЛЫШУ", "聞こえた", "EU OUVI", "ICH HÖRE ES", "LO OÍ", "JE L'ENTENDS"],
    "test_button_success_part1": ["SUCCESS PART 1", "ЧАСТЬ 1 ГОТОВА", "パート1完了", "PARTE 1 CONCLUÍDA", "TEIL 1 GESCHAFFT", "PARTE 1 LISTA", "PARTIE 1 RÉUSSIE"],
    "test_label_frequency_hz": ["Frequency: {freq} Hz", "Частота: {freq} Гц", "周波数: {freq} Hz", "Frequência: {freq} Hz", "Frequenz: {freq} Hz", "Frecuencia: {freq} Hz", "Fréquence : {freq} Hz"],
    "test_label_ear_right": ["Ear: Right", "Ухо: правое", "耳: 右", "Ouvido: direito", "Ohr: rechts", "Oído: derecho", "Oreille : droite"],
    "test_label_ear_left": ["Ear: Left", "Ухо: левое", "耳: 左", "Ouvido: esquerdo", "Ohr: links", "Oído: izquierdo", "Oreille : gauche"],
    "test_label_current_db": ["Current dB: {db}", "Текущий дБ: {db}", "現在のdB: {db}", "dB atual: {db}", "Aktuelle dB: {db}", "dB actual: {db}", "dB actuel : {db}"],
    "test_label_frequency_default": ["Frequency: ---", "Частота: ---", "周波数: ---", "Frequência: ---", "Frequenz: ---", "Frecuencia: ---", "Fréquence : ---"],
    "test_label_ear_default": ["Ear: ---", "Ухо: ---", "耳: ---", "Ouvido: ---", "Ohr: ---", "Oído: ---", "Oreille : ---"],
    "test_label_starting_db": ["Starting dB: ---", "Начальный дБ: ---", "開始dB: ---", "dB inicial: ---", "Start-dB: ---", "dB inicial: ---", "dB de départ : ---"],
    "sample_load_error_not_loaded": ["Required hearing-test audio has not been loaded. The test cannot start.",
                                     "Звуки для теста слуха не загружены. Тест не может начаться.",
                                     "聴力テストに必要な音声が読み込まれていません。テストを開始できません。",
                                     "O áudio necessário para o teste auditivo não foi carregado. O teste não pode começar.",
                                     "Die für den Hörtest nötigen Klänge sind nicht geladen. Der Test kann nicht beginnen.",
                                     "No se ha cargado el audio necesario para la prueba auditiva. La prueba no puede comenzar.",
                                     "Les sons nécessaires au test auditif ne sont pas chargés. Le test ne peut pas commencer."],
    "test_error_playback_title": ["Playback Error", "Ошибка воспроизведения", "再生エラー", "Erro de reprodução", "Wiedergabefehler", "Error de reproducción", "Erreur de lecture"],
    "test_error_invalid_midi": ["Invalid MIDI note for current sample. Please reload samples and try again.",
                                "Недопустимая нота для текущего звука. Загрузите звуки заново и попробуйте ещё раз.",
                                "現在の音に対するMIDIノートが無効です。音を再読み込みしてもう一度お試しください。",
                                "Nota MIDI inválida para o som atual. Recarregue os sons e tente novamente.",
                                "Ungültige MIDI-Note für den aktuellen Klang. Bitte laden Sie die Klänge neu und versuchen Sie es erneut.",
                                "Nota MIDI no válida para el sonido actual. Vuelve a cargar los sonidos e inténtalo de nuevo.",
                                "Note MIDI non valide pour le son actuel. Rechargez les sons et réessayez."],
    "test_error_save_results_failed": ["Failed to save test results. Please try again.",
                                       "Не удалось сохранить результаты теста. Попробуйте ещё раз.",
                                       "テスト結果を保存できませんでした。もう一度お試しください。",
                                       "Não foi possível salvar os resultados do teste. Tente novamente.",
                                       "Die Testergebnisse konnten nicht gespeichert werden. Bitte versuchen Sie es erneut.",
                                       "No se pudieron guardar los resultados de la prueba. Inténtalo de nuevo.",
                                       "Impossible d'enregistrer les résultats du test. Veuillez réessayer."],
    "test_error_engine_results_unavailable": ["Test engine not available. Please try again.",
                                              "Тестовый движок недоступен. Попробуйте ещё раз.",
                                              "テストエンジンを利用できません。もう一度お試しください。",
                                              "Mecanismo de teste indisponível. Tente novamente.",
                                              "Die Test-Engine ist nicht verfügbar. Bitte versuchen Sie es erneut.",
                                              "El motor de pruebas no está disponible. Inténtalo de nuevo.",
                                              "Moteur de test indisponible. Veuillez réessayer."],
    "test_error_engine_unavailable": ["Test engine not available.", "Тестовый движок недоступен.", "テストエンジンを利用できません。",
                                      "Mecanismo de teste indisponível.", "Die Test-Engine ist nicht verfügbar.",
                                      "El motor de pruebas no está disponible.", "Moteur de test indisponible."],
    "test_error_save_failed": ["Failed to save test progress. Please try again.",
                               "Не удалось сохранить ход теста. Попробуйте ещё раз.",
                               "テストの進行状況を保存できませんでした。もう一度お試しください。",
                               "Não foi possível salvar o progresso do teste. Tente novamente.",
                               "Der Testfortschritt konnte nicht gespeichert werden. Bitte versuchen Sie es erneut.",
                               "No se pudo guardar el progreso de la prueba. Inténtalo de nuevo.",
                               "Impossible d'enregistrer la progression du test. Veuillez réessayer."],
    "restart_success_current": ["Current frequency restart completed.", "Текущая частота начата заново.", "現在の周波数をやり直しました。",
                                "Reinício da frequência atual concluído.", "Die aktuelle Frequenz wurde neu gestartet.",
                                "Se reinició la frecuencia actual.", "La fréquence actuelle a été relancée."],
    "restart_success_prior": ["Previous frequency restart completed.", "Предыдущая частота начата заново.", "前の周波数をやり直しました。",
                              "Reinício da frequência anterior concluído.", "Die vorherige Frequenz wurde neu gestartet.",
                              "Se reinició la frecuencia anterior.", "La fréquence précédente a été relancée."],
    "restart_success_checkpoint": ["Checkpoint restart completed.", "Тест возвращён к контрольной точке.", "チェックポイントからやり直しました。",
                                   "Reinício do ponto de controle concluído.", "Neustart ab dem Kontrollpunkt abgeschlossen.",
                                   "Se reinició desde el punto de control.", "Reprise depuis le point de contrôle effectuée."],
    "restart_success_instruction": ["Close this window and press Play to resume testing.",
                                    "Закройте это окно и нажмите «Пуск», чтобы продолжить тест.",
                                    "このウィンドウを閉じて再生を押すとテストを再開します。",
                                    "Feche esta janela e pressione Play para continuar o teste.",
                                    "Schließen Sie dieses Fenster und drücken Sie Wiedergabe, um fortzufahren.",
                                    "Cierra esta ventana y pulsa Reproducir para continuar la prueba.",
                                    "Fermez cette fenêtre et appuyez sur Lecture pour reprendre le test."],
    "test_sample_rate_status_native_compact": ["{sample}k \u2192 {host}k \u00b7 NATIVE"] * 7,
    "test_sample_rate_status_converted_compact": ["{sample}k \u2192 {host}k \u00b7 SRC"] * 7,
    "test_sample_rate_status_native": ["Samples: {sample} kHz \u2192 Host: {host} kHz \u2014 Native match",
                                       "Звуки: {sample} кГц \u2192 Хост: {host} кГц \u2014 совпадает",
                                       "音源: {sample} kHz \u2192 ホスト: {host} kHz \u2014 ネイティブ一致",
                                       "Sons: {sample} kHz \u2192 Host: {host} kHz \u2014 taxa nativa",
                                       "Klänge: {sample} kHz \u2192 Host: {host} kHz \u2014 native Rate",
                                       "Sonidos: {sample} kHz \u2192 Host: {host} kHz \u2014 frecuencia nativa",
                                       "Sons : {sample} kHz \u2192 Hôte : {host} kHz \u2014 fréquence native"],
    "test_sample_rate_status_converted": ["Samples: {sample} kHz \u2192 Host: {host} kHz \u2014 App conversion active",
                                          "Звуки: {sample} кГц \u2192 Хост: {host} кГц \u2014 идёт преобразование",
                                          "音源: {sample} kHz \u2192 ホスト: {host} kHz \u2014 アプリで変換中",
                                          "Sons: {sample} kHz \u2192 Host: {host} kHz \u2014 conversão ativa",
                                          "Klänge: {sample} kHz \u2192 Host: {host} kHz \u2014 Umrechnung aktiv",
                                          "Sonidos: {sample} kHz \u2192 Host: {host} kHz \u2014 conversión activa",
                                          "Sons : {sample} kHz \u2192 Hôte : {host} kHz \u2014 conversion active"],
}

ACCOUNT_ROWS = {
    "sync_info_title": ["SYNC MODE INFO", "РЕЖИМЫ СИНХРОНИЗАЦИИ", "同期モードについて", "MODOS DE SINCRONIZAÇÃO",
                        "SYNC-MODUS", "MODOS DE SINCRONIZACIÓN", "MODES DE SYNCHRONISATION"],
    "sync_info_cloud_title": ["☁️ Cloud Sync", "☁️ Облачная синхронизация", "☁️ クラウド同期", "☁️ Sincronização na nuvem",
                              "☁️ Cloud-Sync", "☁️ Sincronización en la nube", "☁️ Synchronisation cloud"],
    "sync_info_cloud_desc": [
        "• Hearing profiles sync across all devices\n• Presets automatically backed up to cloud\n"
        "• AI-powered preset generation enabled\n• Requires internet for sync features",
        "• Профили слуха синхронизируются на всех устройствах\n• Пресеты автоматически сохраняются в облаке\n"
        "• Доступна генерация пресетов с ИИ\n• Для синхронизации нужен интернет",
        "• 聴力プロファイルをすべてのデバイスで同期\n• プリセットをクラウドに自動バックアップ\n"
        "• AI によるプリセット生成が有効\n• 同期機能にはインターネットが必要",
        "• Perfis auditivos sincronizados em todos os dispositivos\n• Presets salvos automaticamente na nuvem\n"
        "• Geração de presets com IA ativada\n• Requer internet para sincronizar",
        "• Hörprofile auf allen Geräten synchron\n• Presets automatisch in der Cloud gesichert\n"
        "• KI-gestützte Preset-Erstellung aktiv\n• Sync-Funktionen brauchen Internet",
        "• Perfiles auditivos sincronizados en todos los dispositivos\n• Presets guardados automáticamente en la nube\n"
        "• Generación de presets con IA activada\n• Requiere internet para sincronizar",
        "• Profils auditifs synchronisés sur tous les appareils\n• Presets sauvegardés automatiquement dans le cloud\n"
        "• Génération de presets par IA activée\n• Internet requis pour la synchronisation"],
    "sync_info_local_title": ["💾 Local Only", "💾 Только локально", "💾 ローカルのみ", "💾 Somente local", "💾 Nur lokal",
                              "💾 Solo local", "💾 Local uniquement"],
    "sync_info_local_desc": [
        "• All data stays on this device only\n• No cloud sync or backup\n• AI features are disabled\n"
        "• Login required, but no data syncs",
        "• Все данные остаются только на этом устройстве\n• Без облачной синхронизации и резервных копий\n"
        "• Функции ИИ отключены\n• Вход нужен, но данные не синхронизируются",
        "• すべてのデータはこのデバイスのみに保存\n• クラウド同期やバックアップなし\n• AI 機能は無効\n"
        "• ログインは必要ですがデータは同期されません",
        "• Todos os dados ficam só neste dispositivo\n• Sem sincronização ou backup na nuvem\n"
        "• Recursos de IA desativados\n• Login necessário, mas nada é sincronizado",
        "• Alle Daten bleiben nur auf diesem Gerät\n• Kein Cloud-Sync, kein Backup\n• KI-Funktionen deaktiviert\n"
        "• Anmeldung nötig, aber nichts wird synchronisiert",
        "• Todos los datos se quedan solo en este dispositivo\n• Sin sincronización ni copia en la nube\n"
        "• Funciones de IA desactivadas\n• Requiere iniciar sesión, pero no se sincroniza nada",
        "• Toutes les données restent sur cet appareil\n• Ni synchronisation ni sauvegarde cloud\n"
        "• Fonctions IA désactivées\n• Connexion requise, mais rien n'est synchronisé"],
    "sync_info_migration_title": ["ONYR Studio Compatibility", "Совместимость с ONYR Studio", "ONYR Studio との互換性",
                                  "Compatibilidade com ONYR Studio", "Kompatibilität mit ONYR Studio",
                                  "Compatibilidad con ONYR Studio", "Compatibilité avec ONYR Studio"],
    "sync_info_migration_desc": [
        "ONYR Studio data remains separate and local, regardless of which mode you select. You can export hearing "
        "tests and presets from ONYR ONE to ONYR Studio at any time.",
        "Данные ONYR Studio остаются отдельными и локальными при любом режиме. Тесты слуха и пресеты можно в любой "
        "момент экспортировать из ONYR ONE в ONYR Studio.",
        "ONYR Studio のデータは、どのモードを選んでも別々にローカルに保存されます。聴力テストとプリセットはいつでも "
        "ONYR ONE から ONYR Studio へ書き出せます。",
        "Os dados do ONYR Studio ficam separados e locais, seja qual for o modo. Você pode exportar testes auditivos "
        "e presets do ONYR ONE para o ONYR Studio a qualquer momento.",
        "Daten von ONYR Studio bleiben getrennt und lokal, egal welchen Modus du wählst. Hörtests und Presets kannst "
        "du jederzeit aus ONYR ONE nach ONYR Studio exportieren.",
        "Los datos de ONYR Studio siguen separados y locales, elijas el modo que elijas. Puedes exportar pruebas "
        "auditivas y presets de ONYR ONE a ONYR Studio en cualquier momento.",
        "Les données d'ONYR Studio restent séparées et locales, quel que soit le mode choisi. Vous pouvez exporter "
        "à tout moment tests auditifs et presets d'ONYR ONE vers ONYR Studio."],
    "sync_info_warning": [
        "This choice is permanent for this machine.\nChanging requires manual removal of offline data and reinstall.",
        "Этот выбор окончателен для этого компьютера.\nДля смены нужно вручную удалить офлайн-данные и переустановить.",
        "この選択はこのコンピューターでは変更できません。\n変更するにはオフラインデータを手動で削除し再インストールが必要です。",
        "Esta escolha é permanente neste computador.\nPara mudar, remova os dados offline e reinstale.",
        "Diese Wahl gilt dauerhaft für diesen Rechner.\nEin Wechsel erfordert das Löschen der Offline-Daten und eine Neuinstallation.",
        "Esta elección es permanente en este equipo.\nCambiarla requiere borrar los datos sin conexión y reinstalar.",
        "Ce choix est définitif pour cette machine.\nPour le changer, supprimez les données hors ligne et réinstallez."],
    "accountpanel_title": ["ACCOUNT", "АККАУНТ", "アカウント", "CONTA", "KONTO", "CUENTA", "COMPTE"],
    "accountpanel_logout": ["LOGOUT", "ВЫЙТИ", "ログアウト", "SAIR", "ABMELDEN", "CERRAR SESIÓN", "DÉCONNEXION"],
    "accountpanel_delete_account_button": ["DELETE ACCOUNT", "УДАЛИТЬ АККАУНТ", "アカウントを削除", "EXCLUIR CONTA",
                                           "KONTO LÖSCHEN", "ELIMINAR CUENTA", "SUPPRIMER LE COMPTE"],
    "accountpanel_delete_account_info": [
        "THIS WILL PERMANENTLY DELETE YOUR ACCOUNT AND ALL ASSOCIATED DATA FROM COMPANY SYSTEMS.",
        "ЭТО НАВСЕГДА УДАЛИТ ВАШ АККАУНТ И ВСЕ СВЯЗАННЫЕ ДАННЫЕ ИЗ СИСТЕМ КОМПАНИИ.",
        "アカウントと関連するすべてのデータが当社のシステムから完全に削除されます。",
        "ISSO EXCLUIRÁ PERMANENTEMENTE SUA CONTA E TODOS OS DADOS ASSOCIADOS DOS SISTEMAS DA EMPRESA.",
        "DADURCH WERDEN DEIN KONTO UND ALLE ZUGEHÖRIGEN DATEN DAUERHAFT AUS DEN SYSTEMEN DES UNTERNEHMENS GELÖSCHT.",
        "ESTO ELIMINARÁ PERMANENTEMENTE TU CUENTA Y TODOS LOS DATOS ASOCIADOS DE LOS SISTEMAS DE LA EMPRESA.",
        "CELA SUPPRIMERA DÉFINITIVEMENT VOTRE COMPTE ET TOUTES LES DONNÉES ASSOCIÉES DES SYSTÈMES DE L'ENTREPRISE."],
    "accountpanel_delete_account_confirm_toggle": [
        "I UNDERSTAND AND WANT TO PERMANENTLY DELETE MY ACCOUNT AND DATA.",
        "Я ПОНИМАЮ И ХОЧУ НАВСЕГДА УДАЛИТЬ СВОЙ АККАУНТ И ДАННЫЕ.",
        "理解した上で、アカウントとデータを完全に削除します。",
        "ENTENDO E QUERO EXCLUIR PERMANENTEMENTE MINHA CONTA E MEUS DADOS.",
        "ICH VERSTEHE ES UND MÖCHTE MEIN KONTO UND MEINE DATEN DAUERHAFT LÖSCHEN.",
        "LO ENTIENDO Y QUIERO ELIMINAR PERMANENTEMENTE MI CUENTA Y MIS DATOS.",
        "JE COMPRENDS ET JE VEUX SUPPRIMER DÉFINITIVEMENT MON COMPTE ET MES DONNÉES."],
    "accountpanel_delete_account_not_done_title": ["Account not deleted", "Аккаунт не удалён", "アカウントは削除されていません",
                                                   "Conta não excluída", "Konto nicht gelöscht", "Cuenta no eliminada",
                                                   "Compte non supprimé"],
    "accountpanel_delete_account_not_done": [
        "Your account has not been deleted. To have your account and its data deleted, write to {email} from the "
        "address of your account.",
        "Ваш аккаунт не удалён. Чтобы удалить аккаунт и его данные, напишите на {email} с адреса вашего аккаунта.",
        "アカウントは削除されていません。アカウントとデータの削除をご希望の場合は、アカウントのメールアドレスから {email} までご連絡ください。",
        "Sua conta não foi excluída. Para excluir sua conta e seus dados, escreva para {email} a partir do e-mail da "
        "sua conta.",
        "Dein Konto wurde nicht gelöscht. Um dein Konto und seine Daten löschen zu lassen, schreibe von der Adresse "
        "deines Kontos an {email}.",
        "Tu cuenta no se ha eliminado. Para eliminar tu cuenta y sus datos, escribe a {email} desde la dirección de tu "
        "cuenta.",
        "Votre compte n'a pas été supprimé. Pour faire supprimer votre compte et ses données, écrivez à {email} depuis "
        "l'adresse de votre compte."],
    "accountpanel_contact": ["CONTACT:", "КОНТАКТЫ:", "お問い合わせ:", "CONTATO:", "KONTAKT:", "CONTACTO:", "CONTACT :"],
    "accountpanel_software_updates": ["SOFTWARE", "ПРОГРАММА", "ソフトウェア", "SOFTWARE", "SOFTWARE", "SOFTWARE", "LOGICIEL"],
    "accountpanel_check_for_updates": ["CHECK FOR UPDATES", "ПРОВЕРИТЬ ОБНОВЛЕНИЯ", "アップデートを確認",
                                       "VERIFICAR ATUALIZAÇÕES", "NACH UPDATES SUCHEN", "BUSCAR ACTUALIZACIONES",
                                       "RECHERCHER DES MISES À JOUR"],
    "accountpanel_account_email": ["ACCOUNT EMAIL: ", "EMAIL АККАУНТА: ", "アカウントのメール: ", "E-MAIL DA CONTA: ",
                                   "KONTO-E-MAIL: ", "CORREO DE LA CUENTA: ", "E-MAIL DU COMPTE : "],
    "accountpanel_login_status": ["LOG IN STATUS: ", "СТАТУС ВХОДА: ", "ログイン状態: ", "STATUS DE LOGIN: ",
                                  "ANMELDESTATUS: ", "ESTADO DE SESIÓN: ", "ÉTAT DE CONNEXION : "],
    "accountpanel_logged_in": ["LOGGED IN", "ВХОД ВЫПОЛНЕН", "ログイン中", "CONECTADO", "ANGEMELDET", "SESIÓN INICIADA",
                               "CONNECTÉ"],
    "accountpanel_logged_out": ["LOGGED OUT", "ВЫХОД ВЫПОЛНЕН", "ログアウト中", "DESCONECTADO", "ABGEMELDET",
                                "SESIÓN CERRADA", "DÉCONNECTÉ"],
    "accountpanel_hidden_email_note": [
        "Apple Hide My Email address. This is your Corvane account email — keep it. Corvane cannot recover it.",
        "Адрес Apple «Скрыть e-mail». Это e-mail вашего аккаунта Corvane — сохраните его. Corvane не сможет его восстановить.",
        "Apple の「メールを非公開」アドレスです。これは Corvane アカウントのメールです。保管してください。Corvane では復元できません。",
        "Endereço Ocultar Meu E-mail da Apple. Este é o e-mail da sua conta Corvane — guarde-o. A Corvane não pode recuperá-lo.",
        "Apple-Adresse „E-Mail-Adresse verbergen“. Das ist die E-Mail deines Corvane-Kontos – bewahre sie auf. Corvane kann sie nicht wiederherstellen.",
        "Dirección de Ocultar mi correo de Apple. Es el correo de tu cuenta Corvane: guárdalo. Corvane no puede recuperarlo.",
        "Adresse Masquer mon e-mail d'Apple. C'est l'e-mail de votre compte Corvane : conservez-le. Corvane ne peut pas le récupérer."],
    "editor_copyright": ["© 2026 Corvane. All rights reserved.", "© 2026 Corvane. Все права защищены.",
                         "© 2026 Corvane. All rights reserved.", "© 2026 Corvane. Todos os direitos reservados.",
                         "© 2026 Corvane. Alle Rechte vorbehalten.", "© 2026 Corvane. Todos los derechos reservados.",
                         "© 2026 Corvane. Tous droits réservés."],
    "communication_preferences_email_title": ["Email Updates", "Новости по e-mail", "メール配信", "Atualizações por e-mail",
                                              "E-Mail-Neuigkeiten", "Novedades por correo", "Actualités par e-mail"],
    "mobilesettings_option_on": ["On", "Вкл.", "オン", "Ligado", "Ein", "Activado", "Activé"],
    "mobilesettings_option_off": ["Off", "Выкл.", "オフ", "Desligado", "Aus", "Desactivado", "Désactivé"],
    "communication_preferences_email_optin": ["Email me product updates and announcements",
                                              "Присылать новости и объявления о продукте",
                                              "製品の最新情報とお知らせをメールで受け取る",
                                              "Receber por e-mail novidades e anúncios do produto",
                                              "Produktneuigkeiten und Ankündigungen per E-Mail erhalten",
                                              "Recibir por correo novedades y anuncios del producto",
                                              "Recevoir par e-mail les nouveautés et annonces du produit"],
    "communication_preferences_signin_required": ["Sign in to manage communication preferences",
                                                  "Войдите, чтобы управлять рассылками",
                                                  "配信設定を管理するにはサインインしてください",
                                                  "Entre para gerenciar as preferências de comunicação",
                                                  "Melde dich an, um die Kommunikationseinstellungen zu verwalten",
                                                  "Inicia sesión para gestionar las preferencias de comunicación",
                                                  "Connectez-vous pour gérer vos préférences de communication"],
    "twofactor_title": ["TWO-FACTOR AUTHENTICATION", "ДВУХФАКТОРНАЯ АУТЕНТИФИКАЦИЯ", "二要素認証", "AUTENTICAÇÃO DE DOIS FATORES",
                        "ZWEI-FAKTOR-AUTHENTIFIZIERUNG", "AUTENTICACIÓN EN DOS PASOS", "AUTHENTIFICATION À DEUX FACTEURS"],
    "twofactor_instruction_prefix": ["Enter the 6-digit code sent to your ", "Введите 6-значный код, отправленный на ",
                                     "6桁のコードを入力してください。送信先: ", "Digite o código de 6 dígitos enviado para seu ",
                                     "Gib den 6-stelligen Code ein, gesendet an deine ",
                                     "Introduce el código de 6 dígitos enviado a tu ",
                                     "Saisissez le code à 6 chiffres envoyé à votre "],
    "twofactor_email": ["email", "почту", "メール", "e-mail", "E-Mail", "correo", "e-mail"],
    "twofactor_phone": ["phone number", "номер телефона", "電話番号", "telefone", "Telefonnummer", "teléfono",
                        "numéro de téléphone"],
    "twofactor_status_enabled": ["2FA STATUS: ENABLED", "СТАТУС 2FA: ВКЛЮЧЕНА", "2FA ステータス: 有効", "STATUS 2FA: ATIVADO",
                                 "2FA-STATUS: AKTIV", "ESTADO 2FA: ACTIVADO", "STATUT 2FA : ACTIVÉ"],
    "twofactor_status_disabled": ["2FA STATUS: DISABLED", "СТАТУС 2FA: ВЫКЛЮЧЕНА", "2FA ステータス: 無効",
                                  "STATUS 2FA: DESATIVADO", "2FA-STATUS: INAKTIV", "ESTADO 2FA: DESACTIVADO",
                                  "STATUT 2FA : DÉSACTIVÉ"],
    "twofactor_verify": ["VERIFY", "ПОДТВЕРДИТЬ", "確認", "VERIFICAR", "BESTÄTIGEN", "VERIFICAR", "VÉRIFIER"],
    "twofactor_resend_code": ["RESEND CODE", "ОТПРАВИТЬ СНОВА", "コードを再送信", "REENVIAR CÓDIGO", "CODE ERNEUT SENDEN",
                              "REENVIAR CÓDIGO", "RENVOYER LE CODE"],
    "landingoverlay_login_failed": ["Login failed.", "Не удалось войти.", "ログインに失敗しました。", "Falha no login.",
                                    "Anmeldung fehlgeschlagen.", "Error al iniciar sesión.", "Échec de la connexion."],
    "landingoverlay_send_code_failed": ["Failed to send verification code. Please try again.",
                                        "Не удалось отправить код подтверждения. Попробуйте ещё раз.",
                                        "確認コードを送信できませんでした。もう一度お試しください。",
                                        "Falha ao enviar o código de verificação. Tente novamente.",
                                        "Bestätigungscode konnte nicht gesendet werden. Bitte versuche es erneut.",
                                        "No se pudo enviar el código de verificación. Inténtalo de nuevo.",
                                        "Impossible d'envoyer le code de vérification. Veuillez réessayer."],
    "landingoverlay_verification_failed": ["Verification failed.", "Проверка не удалась.", "確認に失敗しました。",
                                           "Falha na verificação.", "Bestätigung fehlgeschlagen.", "Error de verificación.",
                                           "Échec de la vérification."],
    "landing_hero_title_top": ["TESSALY"] * 7,
    "landing_hero_title_bottom": ["HEARING TEST", "ТЕСТ СЛУХА", "聴力テスト", "TESTE AUDITIVO", "HÖRTEST",
                                  "PRUEBA AUDITIVA", "TEST AUDITIF"],
    "landing_hero_description": [
        "Full-spectrum analysis for professional-grade hearing correction and sound personalization.",
        "Анализ во всём спектре для профессиональной коррекции слуха и персональной настройки звука.",
        "プロ品質の聴覚補正とサウンドのパーソナライズのための全帯域分析。",
        "Análise de espectro completo para correção auditiva profissional e personalização do som.",
        "Vollspektrum-Analyse für professionelle Hörkorrektur und persönlichen Klang.",
        "Análisis de espectro completo para una corrección auditiva profesional y un sonido personalizado.",
        "Analyse sur tout le spectre pour une correction auditive professionnelle et un son personnalisé."],
    "landing_create_account_button": ["CREATE ACCOUNT", "СОЗДАТЬ АККАУНТ", "アカウント作成", "CRIAR CONTA",
                                      "KONTO ERSTELLEN", "CREAR CUENTA", "CRÉER UN COMPTE"],
    "landing_or_text": [" OR ", " ИЛИ ", " または ", " OU ", " ODER ", " O ", " OU "],
    "landing_login_button": ["LOGIN", "ВОЙТИ", "ログイン", "ENTRAR", "ANMELDEN", "INICIAR SESIÓN", "CONNEXION"],
    "landing_offline_prefix": ["Prefer to stay offline? ", "Хотите остаться офлайн? ", "オフラインのままにしますか？ ",
                               "Prefere ficar offline? ", "Lieber offline bleiben? ", "¿Prefieres seguir sin conexión? ",
                               "Vous préférez rester hors ligne ? "],
    "landing_anonymous_button": ["ANONYMOUS TESTING", "АНОНИМНЫЙ ТЕСТ", "匿名でテスト", "TESTE ANÔNIMO",
                                 "ANONYM TESTEN", "PRUEBA ANÓNIMA", "TEST ANONYME"],
    "landing_copyright": ["© 2026 Corvane. All rights reserved.", "© 2026 Corvane. Все права защищены.",
                          "© 2026 Corvane. All rights reserved.", "© 2026 Corvane. Todos os direitos reservados.",
                          "© 2026 Corvane. Alle Rechte vorbehalten.", "© 2026 Corvane. Todos los derechos reservados.",
                          "© 2026 Corvane. Tous droits réservés."],
    "landingoverlay_anonymous_notice_title": ["Continue Offline?", "Продолжить офлайн?", "オフラインで続けますか？",
                                              "Continuar offline?", "Offline fortfahren?", "¿Continuar sin conexión?",
                                              "Continuer hors ligne ?"],
    "landingoverlay_anonymous_notice_body": [
        "Anonymous testing keeps your data on this device.\n\nWhat stays local:\n- Results are stored only on this "
        "device\n- No Corvane account is created\n- Results cannot be synced to an account later\n\nCompatibility "
        "limits:\n- Results may not work with all Corvane hearing correction products or cloud features\n- Use Onyr "
        "Studio Offline Import where supported\n\nReduced online features:\n- AI analysis, presets, personalization, "
        "and other online features require an account and network connection\n\nChoose this only if you prefer "
        "local-only testing with reduced functionality.",
        "Анонимный тест хранит ваши данные на этом устройстве.\n\nЧто остаётся локально:\n- Результаты хранятся "
        "только на этом устройстве\n- Аккаунт Corvane не создаётся\n- Результаты нельзя позже синхронизировать с "
        "аккаунтом\n\nОграничения совместимости:\n- Результаты могут не работать со всеми продуктами коррекции слуха "
        "и облачными функциями Corvane\n- Используйте офлайн-импорт Onyr Studio, где он поддерживается\n\nМеньше "
        "онлайн-функций:\n- ИИ-анализ, пресеты, персонализация и другие онлайн-функции требуют аккаунта и сети\n\n"
        "Выбирайте это, только если предпочитаете локальный тест с ограниченными возможностями.",
        "匿名テストではデータをこのデバイスに保存します。\n\nローカルに残るもの:\n- 結果はこのデバイスにのみ保存されます\n"
        "- Corvane アカウントは作成されません\n- 結果を後からアカウントに同期することはできません\n\n互換性の制限:\n"
        "- 結果はすべての Corvane 聴覚補正製品やクラウド機能で使えるとは限りません\n- 対応している場合は Onyr Studio "
        "のオフラインインポートを使ってください\n\n制限されるオンライン機能:\n- AI 分析、プリセット、パーソナライズなどの"
        "オンライン機能にはアカウントとネットワーク接続が必要です\n\n機能が限られたローカルのみのテストを望む場合にのみ選んでください。",
        "O teste anônimo mantém seus dados neste dispositivo.\n\nO que fica local:\n- Os resultados ficam apenas "
        "neste dispositivo\n- Nenhuma conta Corvane é criada\n- Os resultados não podem ser sincronizados com uma "
        "conta depois\n\nLimites de compatibilidade:\n- Os resultados podem não funcionar com todos os produtos de "
        "correção auditiva ou recursos na nuvem da Corvane\n- Use a Importação Offline do Onyr Studio onde houver "
        "suporte\n\nRecursos online reduzidos:\n- Análise por IA, presets, personalização e outros recursos online "
        "exigem uma conta e conexão de rede\n\nEscolha isto apenas se preferir testes locais com funções reduzidas.",
        "Beim anonymen Test bleiben Ihre Daten auf diesem Gerät.\n\nWas lokal bleibt:\n- Ergebnisse werden nur auf "
        "diesem Gerät gespeichert\n- Es wird kein Corvane-Konto angelegt\n- Ergebnisse lassen sich später nicht mit "
        "einem Konto synchronisieren\n\nEinschränkungen der Kompatibilität:\n- Ergebnisse funktionieren womöglich "
        "nicht mit allen Hörkorrektur-Produkten und Cloud-Funktionen von Corvane\n- Nutzen Sie den Offline-Import "
        "von Onyr Studio, wo verfügbar\n\nWeniger Online-Funktionen:\n- KI-Analyse, Presets, Personalisierung und "
        "andere Online-Funktionen brauchen ein Konto und eine Netzwerkverbindung\n\nWählen Sie dies nur, wenn Sie "
        "lokale Tests mit eingeschränktem Umfang bevorzugen.",
        "La prueba anónima guarda tus datos en este dispositivo.\n\nLo que queda en local:\n- Los resultados se "
        "guardan solo en este dispositivo\n- No se crea ninguna cuenta de Corvane\n- Los resultados no se pueden "
        "sincronizar con una cuenta más tarde\n\nLímites de compatibilidad:\n- Puede que los resultados no funcionen "
        "con todos los productos de corrección auditiva ni las funciones en la nube de Corvane\n- Usa la importación "
        "sin conexión de Onyr Studio donde esté disponible\n\nMenos funciones en línea:\n- El análisis con IA, los "
        "presets, la personalización y otras funciones en línea requieren una cuenta y conexión a la red\n\nElige "
        "esto solo si prefieres pruebas locales con funciones reducidas.",
        "Le test anonyme garde vos données sur cet appareil.\n\nCe qui reste local :\n- Les résultats sont stockés "
        "uniquement sur cet appareil\n- Aucun compte Corvane n'est créé\n- Les résultats ne pourront pas être "
        "synchronisés avec un compte plus tard\n\nLimites de compatibilité :\n- Les résultats peuvent ne pas "
        "fonctionner avec tous les produits de correction auditive ni les fonctions cloud de Corvane\n- Utilisez "
        "l'import hors ligne d'Onyr Studio là où il est pris en charge\n\nFonctions en ligne réduites :\n- L'analyse "
        "par IA, les presets, la personnalisation et les autres fonctions en ligne demandent un compte et une "
        "connexion réseau\n\nChoisissez cette option seulement si vous préférez des tests locaux aux fonctions "
        "réduites."],
    "landingoverlay_anonymous_notice_proceed": ["Proceed offline", "Продолжить офлайн", "オフラインで続行",
                                                "Continuar offline", "Offline fortfahren", "Continuar sin conexión",
                                                "Continuer hors ligne"],
    "terms_overlay_cancel_button": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "landingoverlay_signup_failed": ["Sign up failed. Please try again.", "Регистрация не удалась. Попробуйте ещё раз.",
                                     "登録に失敗しました。もう一度お試しください。",
                                     "Falha no cadastro. Tente novamente.",
                                     "Registrierung fehlgeschlagen. Bitte erneut versuchen.",
                                     "No se pudo completar el registro. Inténtalo de nuevo.",
                                     "L'inscription a échoué. Veuillez réessayer."],
    "ty_terms_clickwrap_title": ["Welcome to Tessaly", "Добро пожаловать в Tessaly", "Tessaly へようこそ",
                                 "Bem-vindo ao Tessaly", "Willkommen bei Tessaly", "Bienvenido a Tessaly",
                                 "Bienvenue dans Tessaly"],
    "ty_terms_clickwrap_title_updated": ["We've updated our terms", "Мы обновили наши условия", "規約を更新しました",
                                         "Atualizamos nossos termos", "Wir haben unsere Bedingungen aktualisiert",
                                         "Hemos actualizado nuestros términos", "Nous avons mis à jour nos conditions"],
    "ty_terms_clickwrap_intro": [
        "Before you continue, please review the Terms of Service and Privacy Policy.",
        "Прежде чем продолжить, ознакомьтесь с Условиями использования и Политикой конфиденциальности.",
        "続行する前に、利用規約とプライバシーポリシーをご確認ください。",
        "Antes de continuar, revise os Termos de Serviço e a Política de Privacidade.",
        "Bitte lesen Sie vor dem Fortfahren die Nutzungsbedingungen und die Datenschutzerklärung.",
        "Antes de continuar, revisa los Términos del servicio y la Política de privacidad.",
        "Avant de continuer, veuillez lire les Conditions d'utilisation et la Politique de confidentialité."],
    "ty_terms_clickwrap_intro_updated": [
        "Please review the current Terms of Service and Privacy Policy.",
        "Ознакомьтесь с действующими Условиями использования и Политикой конфиденциальности.",
        "最新の利用規約とプライバシーポリシーをご確認ください。",
        "Revise os Termos de Serviço e a Política de Privacidade atuais.",
        "Bitte lesen Sie die aktuellen Nutzungsbedingungen und die Datenschutzerklärung.",
        "Revisa los Términos del servicio y la Política de privacidad vigentes.",
        "Veuillez lire les Conditions d'utilisation et la Politique de confidentialité actuelles."],
    "ty_terms_clickwrap_data_note": [
        "Tessaly can store hearing test data locally. Account and sync features are optional and used only when you "
        "choose them.",
        "Tessaly может хранить данные тестов слуха локально. Аккаунт и синхронизация необязательны и используются, "
        "только если вы их выберете.",
        "Tessaly は聴力テストのデータをローカルに保存できます。アカウントと同期の機能は任意で、選んだときだけ使われます。",
        "O Tessaly pode guardar os dados dos testes auditivos localmente. Conta e sincronização são opcionais e só "
        "são usadas se você escolher.",
        "Tessaly kann Hörtestdaten lokal speichern. Konto und Synchronisierung sind optional und werden nur genutzt, "
        "wenn Sie sie wählen.",
        "Tessaly puede guardar los datos de las pruebas auditivas en local. La cuenta y la sincronización son "
        "opcionales y solo se usan si las eliges.",
        "Tessaly peut stocker les données des tests auditifs localement. Le compte et la synchronisation sont "
        "facultatifs et utilisés seulement si vous les choisissez."],
    "terms_clickwrap_checkbox_label": [
        "I agree to the Terms of Service and Privacy Policy",
        "Я принимаю Условия использования и Политику конфиденциальности",
        "利用規約とプライバシーポリシーに同意します",
        "Concordo com os Termos de Serviço e a Política de Privacidade",
        "Ich stimme den Nutzungsbedingungen und der Datenschutzerklärung zu",
        "Acepto los Términos del servicio y la Política de privacidad",
        "J'accepte les Conditions d'utilisation et la Politique de confidentialité"],
    "terms_clickwrap_view_terms": ["View Terms", "Условия", "規約を見る", "Ver termos", "Bedingungen",
                                   "Ver términos", "Voir les conditions"],
    "terms_clickwrap_view_privacy": ["View Privacy Policy", "Конфиденциальность", "プライバシーポリシー",
                                     "Ver privacidade", "Datenschutz", "Ver privacidad", "Confidentialité"],
    "terms_clickwrap_continue": ["Continue", "Продолжить", "続行", "Continuar", "Weiter", "Continuar", "Continuer"],
    "signupform_full_name": ["FULL NAME", "ПОЛНОЕ ИМЯ", "氏名", "NOME COMPLETO", "VOLLSTÄNDIGER NAME",
                             "NOMBRE COMPLETO", "NOM COMPLET"],
    "signupform_full_name_placeholder": ["FULL NAME", "ПОЛНОЕ ИМЯ", "氏名", "NOME COMPLETO", "VOLLSTÄNDIGER NAME",
                                         "NOMBRE COMPLETO", "NOM COMPLET"],
    "signupform_email": ["EMAIL", "ЭЛ. ПОЧТА", "メール", "E-MAIL", "E-MAIL", "CORREO", "E-MAIL"],
    "signupform_email_placeholder": ["EMAIL ADDRESS", "АДРЕС ЭЛ. ПОЧТЫ", "メールアドレス", "ENDEREÇO DE E-MAIL",
                                     "E-MAIL-ADRESSE", "CORREO ELECTRÓNICO", "ADRESSE E-MAIL"],
    "signupform_password": ["PASSWORD", "ПАРОЛЬ", "パスワード", "SENHA", "PASSWORT", "CONTRASEÑA", "MOT DE PASSE"],
    "signupform_password_placeholder": ["PASSWORD", "ПАРОЛЬ", "パスワード", "SENHA", "PASSWORT", "CONTRASEÑA",
                                        "MOT DE PASSE"],
    "signupform_confirm_password": ["CONFIRM PASSWORD", "ПОВТОРИТЕ ПАРОЛЬ", "パスワード確認", "CONFIRMAR SENHA",
                                    "PASSWORT BESTÄTIGEN", "CONFIRMAR CONTRASEÑA", "CONFIRMER LE MOT DE PASSE"],
    "signupform_confirm_password_placeholder": ["CONFIRM PASSWORD", "ПОВТОРИТЕ ПАРОЛЬ", "パスワード確認",
                                                "CONFIRMAR SENHA", "PASSWORT BESTÄTIGEN", "CONFIRMAR CONTRASEÑA",
                                                "CONFIRMER LE MOT DE PASSE"],
    "signupform_show": ["SHOW", "ПОКАЗАТЬ", "表示", "MOSTRAR", "ZEIGEN", "MOSTRAR", "AFFICHER"],
    "signupform_hide": ["HIDE", "СКРЫТЬ", "隠す", "OCULTAR", "VERBERGEN", "OCULTAR", "MASQUER"],
    "signupform_sign_up": ["SIGN UP", "РЕГИСТРАЦИЯ", "登録", "CADASTRAR", "REGISTRIEREN", "REGISTRARSE", "S'INSCRIRE"],
    "signupform_login_link": ["ALREADY HAVE AN ACCOUNT? LOG IN", "УЖЕ ЕСТЬ АККАУНТ? ВОЙТИ",
                              "アカウントをお持ちの方はログイン", "JÁ TEM CONTA? ENTRAR", "SCHON EIN KONTO? ANMELDEN",
                              "¿YA TIENES CUENTA? INICIA SESIÓN", "DÉJÀ UN COMPTE ? CONNEXION"],
    "signupform_password_requirements": ["PASSWORD REQUIREMENTS:", "ТРЕБОВАНИЯ К ПАРОЛЮ:", "パスワードの条件:",
                                         "REQUISITOS DA SENHA:", "PASSWORT-ANFORDERUNGEN:",
                                         "REQUISITOS DE LA CONTRASEÑA:", "EXIGENCES DU MOT DE PASSE :"],
    "signupform_req_length": ["≥ 8 CHARACTERS LONG", "≥ 8 СИМВОЛОВ", "8 文字以上", "≥ 8 CARACTERES", "≥ 8 ZEICHEN",
                              "≥ 8 CARACTERES", "≥ 8 CARACTÈRES"],
    "signupform_req_uppercase": ["≥ 1 UPPER CASE", "≥ 1 ЗАГЛАВНАЯ", "大文字 1 つ以上", "≥ 1 MAIÚSCULA",
                                 "≥ 1 GROSSBUCHSTABE", "≥ 1 MAYÚSCULA", "≥ 1 MAJUSCULE"],
    "signupform_req_lowercase": ["≥ 1 LOWER CASE", "≥ 1 СТРОЧНАЯ", "小文字 1 つ以上", "≥ 1 MINÚSCULA",
                                 "≥ 1 KLEINBUCHSTABE", "≥ 1 MINÚSCULA", "≥ 1 MINUSCULE"],
    "signupform_req_number": ["≥ 1 NUMBER", "≥ 1 ЦИФРА", "数字 1 つ以上", "≥ 1 NÚMERO", "≥ 1 ZIFFER", "≥ 1 NÚMERO",
                              "≥ 1 CHIFFRE"],
    "sync_mode_label": ["SELECT ONLINE MODE", "ВЫБЕРИТЕ РЕЖИМ", "オンラインモードを選択", "SELECIONE O MODO ONLINE",
                        "ONLINE-MODUS WÄHLEN", "ELIGE EL MODO EN LÍNEA", "CHOISISSEZ LE MODE EN LIGNE"],
    "sync_mode_cloud": ["☁️ Cloud Sync", "☁️ Облако", "☁️ クラウド同期", "☁️ Nuvem", "☁️ Cloud-Sync", "☁️ Nube",
                        "☁️ Cloud"],
    "sync_mode_local": ["💾 Local Only", "💾 Только локально", "💾 ローカルのみ", "💾 Só local", "💾 Nur lokal",
                        "💾 Solo local", "💾 Local uniquement"],
    "sync_mode_required": ["Select sync mode to continue", "Выберите режим синхронизации",
                           "続行するには同期モードを選択してください", "Selecione o modo de sincronização",
                           "Synchronisierungsmodus wählen, um fortzufahren", "Elige un modo de sincronización",
                           "Choisissez un mode de synchronisation"],
    "privacy_policy": ["Privacy Policy", "Политика конфиденциальности", "プライバシーポリシー",
                       "Política de Privacidade", "Datenschutzerklärung", "Política de privacidad",
                       "Politique de confidentialité"],
    "loginform_sign_in": ["SIGN IN", "ВОЙТИ", "サインイン", "ENTRAR", "ANMELDEN", "INICIAR SESIÓN", "SE CONNECTER"],
    "loginform_forgot_password": ["FORGOT PASSWORD?", "ЗАБЫЛИ ПАРОЛЬ?", "パスワードをお忘れですか？", "ESQUECEU A SENHA?",
                                  "PASSWORT VERGESSEN?", "¿OLVIDASTE LA CONTRASEÑA?", "MOT DE PASSE OUBLIÉ ?"],
    "loginform_forgot_password_tooltip": [
        "Open the Corvane web site to recover your password.",
        "Откройте сайт Corvane, чтобы восстановить пароль.",
        "パスワードを再設定するには Corvane のウェブサイトを開いてください。",
        "Abra o site da Corvane para recuperar sua senha.",
        "Öffnen Sie die Corvane-Website, um Ihr Passwort wiederherzustellen.",
        "Abre el sitio web de Corvane para recuperar tu contraseña.",
        "Ouvrez le site web de Corvane pour récupérer votre mot de passe."],
    "loginform_back_to_signup": ["BACK TO SIGN UP", "НАЗАД К РЕГИСТРАЦИИ", "登録に戻る", "VOLTAR AO CADASTRO",
                                 "ZURÜCK ZUR REGISTRIERUNG", "VOLVER AL REGISTRO", "RETOUR À L'INSCRIPTION"],
    "anonymous_info_text": [
        "Offline testing keeps you anonymous. Before you proceed:\n• Results are stored only on this device\n• Nothing "
        "is synced to an account\n• Importing results elsewhere is limited\n\nThe AI preset features need a network "
        "connection and an account, so they are not available offline.",
        "Офлайн-тест сохраняет анонимность. Прежде чем продолжить:\n• Результаты хранятся только на этом устройстве\n"
        "• Ничего не синхронизируется с аккаунтом\n• Импорт результатов в другие места ограничен\n\nФункции "
        "ИИ-пресетов требуют сети и аккаунта, поэтому офлайн они недоступны.",
        "オフラインテストでは匿名のままです。続行する前に:\n• 結果はこのデバイスにのみ保存されます\n• アカウントとは同期されません\n"
        "• 結果の他所への取り込みは限られます\n\nAI プリセット機能にはネットワーク接続とアカウントが必要なため、オフラインでは使えません。",
        "O teste offline mantém você anônimo. Antes de continuar:\n• Os resultados ficam só neste dispositivo\n• Nada "
        "é sincronizado com uma conta\n• A importação dos resultados em outros lugares é limitada\n\nOs recursos de "
        "presets com IA exigem rede e conta, por isso não estão disponíveis offline.",
        "Offline-Tests bleiben anonym. Bevor Sie fortfahren:\n• Ergebnisse bleiben nur auf diesem Gerät\n• Nichts wird "
        "mit einem Konto synchronisiert\n• Der Import der Ergebnisse anderswo ist eingeschränkt\n\nDie KI-Preset-"
        "Funktionen brauchen Netzwerk und Konto und sind offline nicht verfügbar.",
        "La prueba sin conexión te mantiene en el anonimato. Antes de continuar:\n• Los resultados se guardan solo en "
        "este dispositivo\n• Nada se sincroniza con una cuenta\n• La importación de resultados en otros sitios es "
        "limitada\n\nLas funciones de presets con IA necesitan red y cuenta, así que no están disponibles sin conexión.",
        "Le test hors ligne vous garde anonyme. Avant de continuer :\n• Les résultats restent sur cet appareil\n• Rien "
        "n'est synchronisé avec un compte\n• L'import des résultats ailleurs est limité\n\nLes fonctions de presets "
        "par IA demandent un réseau et un compte : elles ne sont pas disponibles hors ligne."],
    "anonymous_proceed_button": ["PROCEED OFFLINE", "ПРОДОЛЖИТЬ ОФЛАЙН", "オフラインで続行", "CONTINUAR OFFLINE",
                                 "OFFLINE FORTFAHREN", "CONTINUAR SIN CONEXIÓN", "CONTINUER HORS LIGNE"],
    "offline_testing_title": ["Offline Testing", "Офлайн-тест", "オフラインテスト", "Teste offline", "Offline-Test",
                              "Prueba sin conexión", "Test hors ligne"],
    "twofactor_cancel": ["CANCEL", "ОТМЕНА", "キャンセル", "CANCELAR", "ABBRECHEN", "CANCELAR", "ANNULER"],
    "authtabs_create_account": ["CREATE ACCOUNT", "СОЗДАТЬ АККАУНТ", "アカウント作成", "CRIAR CONTA", "KONTO ERSTELLEN",
                                "CREAR CUENTA", "CRÉER UN COMPTE"],
    "authtabs_social": ["APPLE · GOOGLE"] * 7,
    "authtabs_login": ["LOG IN", "ВОЙТИ", "ログイン", "ENTRAR", "ANMELDEN", "INICIAR SESIÓN", "CONNEXION"],
    "social_card_headline": [
        "Sign up or log in with one tap.\nNo password to remember.",
        "Регистрация или вход одним нажатием.\nНикаких паролей.",
        "ワンタップで登録またはログイン。\n覚えるパスワードはありません。",
        "Cadastre-se ou entre com um toque.\nSem senha para lembrar.",
        "Mit einem Tipp registrieren oder anmelden.\nKein Passwort zu merken.",
        "Regístrate o inicia sesión con un toque.\nSin contraseñas que recordar.",
        "Inscrivez-vous ou connectez-vous d'un geste.\nAucun mot de passe à retenir."],
    "social_continue_with_apple": ["CONTINUE WITH APPLE", "ПРОДОЛЖИТЬ С APPLE", "APPLE で続ける",
                                   "CONTINUAR COM APPLE", "WEITER MIT APPLE", "CONTINUAR CON APPLE",
                                   "CONTINUER AVEC APPLE"],
    "social_continue_with_google": ["CONTINUE WITH GOOGLE", "ПРОДОЛЖИТЬ С GOOGLE", "GOOGLE で続ける",
                                    "CONTINUAR COM GOOGLE", "WEITER MIT GOOGLE", "CONTINUAR CON GOOGLE",
                                    "CONTINUER AVEC GOOGLE"],
    "phonesignin_button": ["SIGN IN WITH YOUR PHONE", "ВОЙТИ С ТЕЛЕФОНА", "スマートフォンでサインイン",
                           "ENTRAR COM O CELULAR", "MIT DEM TELEFON ANMELDEN", "INICIAR SESIÓN CON EL MÓVIL",
                           "SE CONNECTER AVEC LE TÉLÉPHONE"],
    "social_footnote_hidden_email": [
        "Apple's Hide My Email gives your account an Apple-generated address you must keep. You may need it to access "
        "some Corvane products, and your hearing test data will be attached to this email. Corvane cannot recover it.",
        "«Скрыть e-mail» от Apple даёт аккаунту адрес, созданный Apple, который нужно сохранить. Он может "
        "понадобиться для некоторых продуктов Corvane, и к нему будут привязаны данные тестов слуха. Corvane не "
        "сможет его восстановить.",
        "Apple の「メールを非公開」では Apple が作成したアドレスがアカウントに使われ、これを保持する必要があります。一部の "
        "Corvane 製品の利用に必要になることがあり、聴力テストのデータはこのアドレスに紐づきます。Corvane は復元できません。",
        "O Ocultar Meu E-mail da Apple dá à sua conta um endereço gerado pela Apple que você deve guardar. Ele pode ser "
        "necessário para alguns produtos Corvane, e seus dados de teste auditivo ficarão ligados a ele. A Corvane não "
        "pode recuperá-lo.",
        "Apples „E-Mail-Adresse verbergen“ gibt Ihrem Konto eine von Apple erzeugte Adresse, die Sie behalten müssen. "
        "Sie kann für manche Corvane-Produkte nötig sein, und Ihre Hörtestdaten hängen an dieser Adresse. Corvane kann "
        "sie nicht wiederherstellen.",
        "Ocultar mi correo de Apple da a tu cuenta una dirección generada por Apple que debes conservar. Puede que la "
        "necesites para algunos productos de Corvane y tus datos de pruebas auditivas quedarán ligados a ella. "
        "Corvane no puede recuperarla.",
        "Masquer mon adresse e-mail d'Apple donne à votre compte une adresse créée par Apple que vous devez garder. "
        "Elle peut être nécessaire pour certains produits Corvane, et vos données de test auditif y seront liées. "
        "Corvane ne peut pas la récupérer."],
    "social_footnote_browser": [
        "{provider} opens in your browser. Approve there, then return to this app.",
        "{provider} откроется в браузере. Подтвердите там и вернитесь в приложение.",
        "{provider} がブラウザで開きます。そこで承認してから、このアプリに戻ってください。",
        "{provider} abre no seu navegador. Aprove lá e volte a este app.",
        "{provider} öffnet sich im Browser. Bestätigen Sie dort und kehren Sie dann zu dieser App zurück.",
        "{provider} se abre en tu navegador. Aprueba allí y vuelve a esta app.",
        "{provider} s'ouvre dans votre navigateur. Validez-y, puis revenez dans cette app."],
    "social_status_opening_browser": [
        "Opening your browser for {provider}…", "Открываем браузер для {provider}…", "{provider} のためにブラウザを開いています…",
        "Abrindo o navegador para {provider}…", "Browser wird für {provider} geöffnet…",
        "Abriendo el navegador para {provider}…", "Ouverture du navigateur pour {provider}…"],
    "social_status_finish_in_browser": [
        "Finish signing in with {provider} in your browser.", "Завершите вход через {provider} в браузере.",
        "ブラウザで {provider} のサインインを完了してください。", "Conclua o login com {provider} no navegador.",
        "Schließen Sie die Anmeldung mit {provider} im Browser ab.",
        "Termina de iniciar sesión con {provider} en tu navegador.",
        "Terminez la connexion avec {provider} dans votre navigateur."],
    "social_status_code": ["Code:", "Код:", "コード:", "Código:", "Code:", "Código:", "Code :"],
    "phonesignin_card_status": [
        "Waiting for your phone. Scan the QR code in the dialog.",
        "Ждём телефон. Отсканируйте QR-код в окне.",
        "スマートフォンを待っています。ダイアログの QR コードを読み取ってください。",
        "Aguardando o celular. Escaneie o código QR na janela.",
        "Warten auf Ihr Telefon. Scannen Sie den QR-Code im Dialog.",
        "Esperando al móvil. Escanea el código QR del cuadro.",
        "En attente du téléphone. Scannez le code QR de la fenêtre."],
    "social_status_account_exists": [
        "An Corvane account already uses this email.", "Этот e-mail уже используется аккаунтом Corvane.",
        "このメールアドレスはすでに Corvane アカウントで使われています。", "Uma conta Corvane já usa este e-mail.",
        "Ein Corvane-Konto verwendet diese E-Mail bereits.", "Una cuenta de Corvane ya usa este correo.",
        "Un compte Corvane utilise déjà cette adresse e-mail."],
    "social_error_already_linked": [
        "This Corvane account is already connected to a different {provider} ID. Log in with your email and password instead.",
        "Этот аккаунт Corvane уже связан с другим {provider} ID. Войдите с e-mail и паролем.",
        "この Corvane アカウントはすでに別の {provider} ID に接続されています。メールアドレスとパスワードでログインしてください。",
        "Esta conta Corvane já está conectada a outro ID {provider}. Entre com seu e-mail e senha.",
        "Dieses Corvane-Konto ist bereits mit einer anderen {provider}-ID verbunden. Melden Sie sich mit E-Mail und Passwort an.",
        "Esta cuenta de Corvane ya está conectada a otro ID de {provider}. Inicia sesión con tu correo y contraseña.",
        "Ce compte Corvane est déjà relié à un autre identifiant {provider}. Connectez-vous avec votre e-mail et votre mot de passe."],
    "social_error_no_email": [
        "{provider} did not share an email address. Revoke this app under Settings → Apple ID → Sign in with Apple, then try again.",
        "{provider} не передал адрес e-mail. Отзовите доступ приложения в «Настройки → Apple ID → Вход с Apple» и попробуйте снова.",
        "{provider} からメールアドレスが共有されませんでした。「設定 → Apple ID → Apple でサインイン」でこのアプリを取り消してから、もう一度お試しください。",
        "{provider} não compartilhou um e-mail. Revogue este app em Ajustes → ID Apple → Iniciar sessão com a Apple e tente de novo.",
        "{provider} hat keine E-Mail-Adresse geteilt. Widerrufen Sie diese App unter Einstellungen → Apple-ID → Mit Apple anmelden und versuchen Sie es erneut.",
        "{provider} no compartió una dirección de correo. Revoca esta app en Ajustes → ID de Apple → Iniciar sesión con Apple y vuelve a intentarlo.",
        "{provider} n'a pas partagé d'adresse e-mail. Révoquez cette app dans Réglages → Identifiant Apple → Se connecter avec Apple, puis réessayez."],
    "social_error_timeout": [
        "{provider} sign-in timed out. Please try again.", "Время входа через {provider} истекло. Попробуйте снова.",
        "{provider} のサインインがタイムアウトしました。もう一度お試しください。",
        "O login com {provider} expirou. Tente novamente.",
        "Die Anmeldung mit {provider} ist abgelaufen. Bitte versuchen Sie es erneut.",
        "El inicio de sesión con {provider} caducó. Inténtalo de nuevo.",
        "La connexion avec {provider} a expiré. Veuillez réessayer."],
    "social_error_generic": [
        "{provider} sign-in failed.", "Не удалось войти через {provider}.", "{provider} のサインインに失敗しました。",
        "Falha no login com {provider}.", "Anmeldung mit {provider} fehlgeschlagen.",
        "Error al iniciar sesión con {provider}.", "Échec de la connexion avec {provider}."],
    "phonesignin_title": ["Sign in with your phone", "Вход с телефона", "スマートフォンでサインイン",
                          "Entrar com o celular", "Mit dem Telefon anmelden", "Inicia sesión con el móvil",
                          "Se connecter avec le téléphone"],
    "phonesignin_body": [
        "Already signed in to ONYR ONE Mobile or Tessaly Mobile? Scan this code with the app to sign in here. No password needed.",
        "Уже вошли в ONYR ONE Mobile или Tessaly Mobile? Отсканируйте этот код в приложении, чтобы войти здесь. Пароль не нужен.",
        "ONYR ONE Mobile または Tessaly Mobile にサインイン済みですか？アプリでこのコードを読み取ると、ここでサインインできます。パスワードは不要です。",
        "Já entrou no ONYR ONE Mobile ou no Tessaly Mobile? Escaneie este código com o app para entrar aqui. Sem senha.",
        "Schon bei ONYR ONE Mobile oder Tessaly Mobile angemeldet? Scannen Sie diesen Code mit der App, um sich hier anzumelden. Kein Passwort nötig.",
        "¿Ya has iniciado sesión en ONYR ONE Mobile o Tessaly Mobile? Escanea este código con la app para entrar aquí. Sin contraseña.",
        "Déjà connecté à ONYR ONE Mobile ou Tessaly Mobile ? Scannez ce code avec l'app pour vous connecter ici. Sans mot de passe."],
    "phonesignin_get_app": [
        "Don't have the app? Scan to get ONYR ONE Mobile.", "Нет приложения? Отсканируйте, чтобы получить ONYR ONE Mobile.",
        "アプリをお持ちでないですか？読み取って ONYR ONE Mobile を入手してください。",
        "Não tem o app? Escaneie para baixar o ONYR ONE Mobile.",
        "Keine App? Scannen Sie, um ONYR ONE Mobile zu laden.", "¿No tienes la app? Escanea para conseguir ONYR ONE Mobile.",
        "Pas encore l'app ? Scannez pour obtenir ONYR ONE Mobile."],
    "phonesignin_new_code": ["NEW CODE", "НОВЫЙ КОД", "新しいコード", "NOVO CÓDIGO", "NEUER CODE", "NUEVO CÓDIGO",
                             "NOUVEAU CODE"],
    "phonesignin_status_starting": ["Getting a code…", "Получаем код…", "コードを取得しています…", "Obtendo um código…",
                                    "Code wird abgerufen…", "Obteniendo un código…", "Obtention d'un code…"],
    "phonesignin_status_waiting": ["Waiting for your phone…", "Ждём телефон…", "スマートフォンを待っています…",
                                   "Aguardando o celular…", "Warten auf Ihr Telefon…", "Esperando al móvil…",
                                   "En attente du téléphone…"],
    "phonesignin_status_approved": ["Approved. Signing you in…", "Подтверждено. Выполняем вход…",
                                    "承認されました。サインインしています…", "Aprovado. Entrando…",
                                    "Bestätigt. Sie werden angemeldet…", "Aprobado. Iniciando sesión…",
                                    "Approuvé. Connexion en cours…"],
    "phonesignin_status_expired": [
        "This code expired. Get a new one to try again.", "Срок действия кода истёк. Получите новый и попробуйте снова.",
        "このコードは期限切れです。新しいコードを取得してもう一度お試しください。",
        "Este código expirou. Gere um novo para tentar de novo.",
        "Dieser Code ist abgelaufen. Holen Sie einen neuen, um es erneut zu versuchen.",
        "Este código caducó. Consigue uno nuevo para volver a intentarlo.",
        "Ce code a expiré. Obtenez-en un nouveau pour réessayer."],
    "phonesignin_status_denied": [
        "The sign-in was denied on your phone.", "Вход отклонён на телефоне.", "スマートフォンでサインインが拒否されました。",
        "O login foi recusado no celular.", "Die Anmeldung wurde auf Ihrem Telefon abgelehnt.",
        "El inicio de sesión se rechazó en tu móvil.", "La connexion a été refusée sur votre téléphone."],
    "phonesignin_status_failed": [
        "Could not reach Corvane. Check your connection and get a new code.",
        "Не удалось связаться с Corvane. Проверьте подключение и получите новый код.",
        "Corvane に接続できませんでした。接続を確認して新しいコードを取得してください。",
        "Não foi possível acessar a Corvane. Verifique a conexão e gere um novo código.",
        "Corvane ist nicht erreichbar. Prüfen Sie die Verbindung und holen Sie einen neuen Code.",
        "No se pudo conectar con Corvane. Revisa la conexión y consigue un código nuevo.",
        "Impossible de joindre Corvane. Vérifiez la connexion et obtenez un nouveau code."],
    "phonesignin_step_open": [
        "Open ONYR ONE Mobile or Tessaly Mobile on your phone.", "Откройте ONYR ONE Mobile или Tessaly Mobile на телефоне.",
        "スマートフォンで ONYR ONE Mobile または Tessaly Mobile を開きます。",
        "Abra o ONYR ONE Mobile ou o Tessaly Mobile no celular.",
        "Öffnen Sie ONYR ONE Mobile oder Tessaly Mobile auf Ihrem Telefon.",
        "Abre ONYR ONE Mobile o Tessaly Mobile en tu móvil.",
        "Ouvrez ONYR ONE Mobile ou Tessaly Mobile sur votre téléphone."],
    "phonesignin_step_account": ["Open your Account panel.", "Откройте панель «Аккаунт».", "アカウントパネルを開きます。",
                                 "Abra o painel Conta.", "Öffnen Sie den Bereich Konto.", "Abre el panel Cuenta.",
                                 "Ouvrez le panneau Compte."],
    "phonesignin_step_scan": [
        "Tap SCAN QR CODE and point the camera at this screen.", "Нажмите «СКАНИРОВАТЬ QR-КОД» и наведите камеру на экран.",
        "「QR コードを読み取る」をタップし、カメラをこの画面に向けます。",
        "Toque em ESCANEAR CÓDIGO QR e aponte a câmera para esta tela.",
        "Tippen Sie auf QR-CODE SCANNEN und richten Sie die Kamera auf diesen Bildschirm.",
        "Toca ESCANEAR CÓDIGO QR y apunta la cámara a esta pantalla.",
        "Touchez SCANNER LE CODE QR et visez cet écran avec l'appareil photo."],
    "phonesignin_step_approve": [
        "Tap APPROVE on your phone, then come back here.", "Нажмите «ПОДТВЕРДИТЬ» на телефоне и вернитесь сюда.",
        "スマートフォンで「承認」をタップしてから、ここに戻ります。",
        "Toque em APROVAR no celular e volte aqui.", "Tippen Sie auf dem Telefon auf BESTÄTIGEN und kehren Sie hierher zurück.",
        "Toca APROBAR en tu móvil y vuelve aquí.", "Touchez APPROUVER sur votre téléphone, puis revenez ici."],
    "social_hidden_email_title": ["YOUR ACCOUNT EMAIL IS HIDDEN", "E-MAIL АККАУНТА СКРЫТ", "アカウントのメールは非公開です",
                                  "O E-MAIL DA SUA CONTA ESTÁ OCULTO", "IHRE KONTO-E-MAIL IST VERBORGEN",
                                  "EL CORREO DE TU CUENTA ESTÁ OCULTO", "L'E-MAIL DE VOTRE COMPTE EST MASQUÉ"],
    "social_hidden_email_body": [
        "You chose Hide My Email. Apple assigned the address below to your Corvane account. It is the only email "
        "Corvane has for you.\n\nSave it. You may need it to sign in to some Corvane apps.\n\nYou can also find it any "
        "time under Settings → Apple Account → Sign in with Apple, and in this app's Account panel.",
        "Вы выбрали «Скрыть e-mail». Apple назначила вашему аккаунту Corvane адрес ниже. Это единственный e-mail, "
        "который есть у Corvane.\n\nСохраните его. Он может понадобиться для входа в некоторые приложения Corvane.\n\n"
        "Его всегда можно найти в «Настройки → Аккаунт Apple → Вход с Apple» и в панели «Аккаунт» этого приложения.",
        "「メールを非公開」を選びました。Apple は下のアドレスをあなたの Corvane アカウントに割り当てました。Corvane が持つ唯一の"
        "メールアドレスです。\n\n保存しておいてください。一部の Corvane アプリへのサインインに必要になることがあります。\n\n"
        "「設定 → Apple アカウント → Apple でサインイン」と、このアプリのアカウントパネルでいつでも確認できます。",
        "Você escolheu Ocultar Meu E-mail. A Apple atribuiu o endereço abaixo à sua conta Corvane. É o único e-mail que "
        "a Corvane tem de você.\n\nGuarde-o. Ele pode ser necessário para entrar em alguns apps Corvane.\n\nVocê também "
        "o encontra em Ajustes → Conta Apple → Iniciar sessão com a Apple e no painel Conta deste app.",
        "Sie haben „E-Mail-Adresse verbergen“ gewählt. Apple hat Ihrem Corvane-Konto die Adresse unten zugewiesen. Es ist "
        "die einzige E-Mail, die Corvane von Ihnen hat.\n\nBewahren Sie sie auf. Sie kann für die Anmeldung bei manchen "
        "Corvane-Apps nötig sein.\n\nSie finden sie jederzeit unter Einstellungen → Apple-Account → Mit Apple anmelden "
        "und im Kontobereich dieser App.",
        "Elegiste Ocultar mi correo. Apple asignó la dirección de abajo a tu cuenta de Corvane. Es el único correo que "
        "Corvane tiene de ti.\n\nGuárdala. Puede que la necesites para iniciar sesión en algunas apps de Corvane.\n\n"
        "También la encuentras en Ajustes → Cuenta de Apple → Iniciar sesión con Apple y en el panel Cuenta de esta app.",
        "Vous avez choisi Masquer mon adresse e-mail. Apple a attribué l'adresse ci-dessous à votre compte Corvane. C'est "
        "la seule adresse que Corvane possède pour vous.\n\nConservez-la. Elle peut être nécessaire pour vous connecter à "
        "certaines apps Corvane.\n\nVous la trouverez aussi dans Réglages → Compte Apple → Se connecter avec Apple, et "
        "dans le panneau Compte de cette app."],
    "social_hidden_email_done": ["I UNDERSTAND", "ПОНЯТНО", "了解しました", "ENTENDI", "VERSTANDEN", "ENTENDIDO", "J'AI COMPRIS"],
    "social_hidden_email_copy": ["COPY ADDRESS", "КОПИРОВАТЬ АДРЕС", "アドレスをコピー", "COPIAR ENDEREÇO", "ADRESSE KOPIEREN",
                                 "COPIAR DIRECCIÓN", "COPIER L'ADRESSE"],
    "social_hidden_email_copied": ["COPIED", "СКОПИРОВАНО", "コピーしました", "COPIADO", "KOPIERT", "COPIADO", "COPIÉ"],
    "social_claim_title": ["ACCOUNT ALREADY EXISTS", "АККАУНТ УЖЕ СУЩЕСТВУЕТ", "アカウントはすでに存在します",
                           "A CONTA JÁ EXISTE", "KONTO EXISTIERT BEREITS", "LA CUENTA YA EXISTE", "LE COMPTE EXISTE DÉJÀ"],
    "social_claim_body": [
        "An Corvane account already exists for this email. Enter its password once to connect {provider} to it. Next "
        "time, one tap is all you need.",
        "Для этого e-mail уже есть аккаунт Corvane. Введите его пароль один раз, чтобы связать с ним {provider}. В "
        "следующий раз хватит одного нажатия.",
        "このメールアドレスの Corvane アカウントはすでにあります。パスワードを一度入力して {provider} を接続してください。次回からは"
        "ワンタップで済みます。",
        "Já existe uma conta Corvane para este e-mail. Digite a senha dela uma vez para conectar {provider}. Da próxima "
        "vez, basta um toque.",
        "Für diese E-Mail gibt es bereits ein Corvane-Konto. Geben Sie einmal dessen Passwort ein, um {provider} damit "
        "zu verbinden. Beim nächsten Mal genügt ein Tipp.",
        "Ya existe una cuenta de Corvane para este correo. Introduce su contraseña una vez para conectar {provider}. La "
        "próxima vez, bastará un toque.",
        "Un compte Corvane existe déjà pour cette adresse. Saisissez son mot de passe une fois pour y relier {provider}. "
        "La prochaine fois, un seul geste suffira."],
    "social_claim_apple_revoke_note": [
        "After your password, Apple asks once more — sorry for the extra step. An Apple “access revoked” email is expected.",
        "После пароля Apple спросит ещё раз — извините за лишний шаг. Письмо Apple об отзыве доступа — это нормально.",
        "パスワードの後、Apple がもう一度確認します。手間をおかけしてすみません。Apple から「アクセス取り消し」のメールが届きます。",
        "Depois da senha, a Apple pergunta mais uma vez — desculpe o passo extra. Um e-mail da Apple de “acesso "
        "revogado” é esperado.",
        "Nach dem Passwort fragt Apple noch einmal – entschuldigen Sie den Zusatzschritt. Eine Apple-E-Mail „Zugriff "
        "widerrufen“ ist zu erwarten.",
        "Después de la contraseña, Apple pregunta una vez más; perdona el paso extra. Recibirás un correo de Apple de "
        "“acceso revocado”.",
        "Après votre mot de passe, Apple demande encore une fois — désolé pour cette étape. Un e-mail Apple « accès "
        "révoqué » est normal."],
    "social_claim_connect": ["CONNECT", "СВЯЗАТЬ", "接続", "CONECTAR", "VERBINDEN", "CONECTAR", "RELIER"],
    "social_claim_connecting": ["CONNECTING…", "СВЯЗЫВАЕМ…", "接続中…", "CONECTANDO…", "VERBINDEN…", "CONECTANDO…",
                                "LIAISON…"],
    "social_claim_password_incorrect": [
        "That password is not correct. Please try again.", "Неверный пароль. Попробуйте снова.",
        "パスワードが正しくありません。もう一度お試しください。", "Essa senha não está correta. Tente novamente.",
        "Das Passwort ist nicht korrekt. Bitte versuchen Sie es erneut.",
        "Esa contraseña no es correcta. Inténtalo de nuevo.", "Ce mot de passe est incorrect. Veuillez réessayer."],
    "signupdialog_signup_error_title": ["Signup Error", "Ошибка регистрации", "登録エラー", "Erro no cadastro",
                                        "Registrierungsfehler", "Error de registro", "Erreur d'inscription"],
    "signupdialog_creating_account": ["Creating account...", "Создание аккаунта...", "アカウントを作成中...",
                                      "Criando conta...", "Konto wird erstellt...", "Creando cuenta...",
                                      "Création du compte..."],
    "validation_enter_password": ["Please enter a password.", "Введите пароль.", "パスワードを入力してください。",
                                  "Digite uma senha.", "Bitte geben Sie ein Passwort ein.",
                                  "Introduce una contraseña.", "Veuillez saisir un mot de passe."],
    "validation_enter_email_address": ["Please enter your email address.", "Введите адрес эл. почты.",
                                       "メールアドレスを入力してください。", "Digite seu endereço de e-mail.",
                                       "Bitte geben Sie Ihre E-Mail-Adresse ein.",
                                       "Introduce tu correo electrónico.", "Veuillez saisir votre adresse e-mail."],
    "validation_enter_full_name": ["Please enter your full name.", "Введите полное имя.", "氏名を入力してください。",
                                   "Digite seu nome completo.", "Bitte geben Sie Ihren vollständigen Namen ein.",
                                   "Introduce tu nombre completo.", "Veuillez saisir votre nom complet."],
    "validation_passwords_differ": ["The passwords do not match.", "Пароли не совпадают.", "パスワードが一致しません。",
                                    "As senhas não coincidem.", "Die Passwörter stimmen nicht überein.",
                                    "Las contraseñas no coinciden.", "Les mots de passe ne correspondent pas."],
}

# The colour theme editor: headings, seed rows, theme buttons, actions, the background style
# chooser, the user-slot menu, the backing switch and the colour picker.
COLOUR_ROWS = {
    "colorpanel_title": ["Color Theme", "Цветовая тема", "カラーテーマ", "Tema de cores", "Farbthema",
                         "Tema de color", "Thème de couleurs"],
    "colorpanel_system_title": ["Color System", "Цветовая система", "カラーシステム", "Sistema de cores",
                                "Farbsystem", "Sistema de color", "Système de couleurs"],
    "colorpanel_subtitle": ["Adjust seed colors and pastel lift.", "Настройте базовые цвета и пастельное осветление.",
                            "基本色とパステルの明るさを調整します。", "Ajuste as cores base e o clareamento pastel.",
                            "Grundfarben und Pastellaufhellung anpassen.", "Ajusta los colores base y el aclarado pastel.",
                            "Réglez les couleurs de base et l'éclaircissement pastel."],
    "colorpanel_background_section": ["Background", "Фон", "背景", "Fundo", "Hintergrund", "Fondo", "Arrière-plan"],
    "colorpanel_background_style_tooltip": ["Select app background style", "Выберите стиль фона приложения",
                                            "アプリの背景スタイルを選択", "Escolha o estilo de fundo do app",
                                            "Hintergrundstil der App wählen", "Elige el estilo de fondo de la app",
                                            "Choisir le style d'arrière-plan de l'application"],
    "colorpanel_background_row": ["Background", "Фон", "背景", "Fundo", "Hintergrund", "Fondo", "Arrière-plan"],
    "colorpanel_background_row_description": ["Primary app background", "Основной фон приложения",
                                              "アプリのメイン背景", "Fundo principal do app", "Haupthintergrund der App",
                                              "Fondo principal de la app", "Arrière-plan principal de l'application"],
    "colorpanel_panel_tint_row": ["Panel Tint", "Оттенок панелей", "パネルの色味", "Tom dos painéis", "Panel-Tönung",
                                  "Tono de paneles", "Teinte des panneaux"],
    "colorpanel_panel_tint_row_description": ["Main card and overlay tint", "Оттенок карточек и оверлеев",
                                              "カードとオーバーレイの色味", "Tom dos cartões e sobreposições",
                                              "Tönung von Karten und Overlays", "Tono de tarjetas y superposiciones",
                                              "Teinte des cartes et des superpositions"],
    "colorpanel_primary_accent_row": ["Primary Accent", "Основной акцент", "メインアクセント", "Destaque principal",
                                      "Primärer Akzent", "Acento principal", "Accent principal"],
    "colorpanel_primary_accent_row_description": ["Pink/high-energy accent", "Розовый яркий акцент",
                                                  "ピンク系の鮮やかなアクセント", "Destaque rosa e vibrante",
                                                  "Pinker, kräftiger Akzent", "Acento rosa y enérgico",
                                                  "Accent rose et énergique"],
    "colorpanel_secondary_accent_row": ["Secondary Accent", "Второй акцент", "サブアクセント", "Destaque secundário",
                                        "Sekundärer Akzent", "Acento secundario", "Accent secondaire"],
    "colorpanel_secondary_accent_row_description": ["Purple/secondary accent", "Фиолетовый второй акцент",
                                                    "紫系のサブアクセント", "Destaque roxo secundário",
                                                    "Violetter Zweitakzent", "Acento morado secundario",
                                                    "Accent violet secondaire"],
    "colorpanel_pastel_row": ["Pastel", "Пастель", "パステル", "Pastel", "Pastell", "Pastel", "Pastel"],
    "colorpanel_pastel_row_description": ["Lift dark palettes for mobile sunlight",
                                          "Осветляет тёмные палитры для яркого солнца",
                                          "屋外の日差し向けに暗い配色を明るくします",
                                          "Clareia paletas escuras para a luz do sol",
                                          "Hellt dunkle Paletten für Sonnenlicht auf",
                                          "Aclara paletas oscuras para la luz del sol",
                                          "Éclaircit les palettes sombres en plein soleil"],
    "colorpanel_panel_backing_row": ["Panel Backing", "Подложка панелей", "パネル背面", "Fundo dos painéis",
                                     "Panel-Hinterlegung", "Respaldo de paneles", "Fond des panneaux"],
    "colorpanel_panel_backing_row_description": ["Stronger opt-in panel fill for glare",
                                                 "Более плотная заливка панелей против бликов",
                                                 "まぶしさ対策の濃いパネル塗り(任意)",
                                                 "Preenchimento mais forte contra reflexos",
                                                 "Kräftigere Panelfüllung gegen Blendung",
                                                 "Relleno de panel más fuerte contra reflejos",
                                                 "Remplissage renforcé contre l'éblouissement"],
    "colorpanel_backing_pastel_1_row": ["Backing Pastel 1", "Пастель подложки 1", "背面パステル 1",
                                        "Pastel do fundo 1", "Hinterlegung Pastell 1", "Pastel de respaldo 1",
                                        "Pastel du fond 1"],
    "colorpanel_backing_pastel_1_row_description": ["First-layer backing: - richer, + pastel",
                                                    "Первый слой: - насыщеннее, + пастельнее",
                                                    "第1層の背面: - 濃く、+ パステル",
                                                    "Primeira camada: - mais intenso, + pastel",
                                                    "Erste Ebene: - satter, + pastelliger",
                                                    "Primera capa: - más intenso, + pastel",
                                                    "Première couche : - plus riche, + pastel"],
    "colorpanel_backing_pastel_2_row": ["Backing Pastel 2", "Пастель подложки 2", "背面パステル 2",
                                        "Pastel do fundo 2", "Hinterlegung Pastell 2", "Pastel de respaldo 2",
                                        "Pastel du fond 2"],
    "colorpanel_backing_pastel_2_row_description": ["Stacked cards: - richer, + pastel",
                                                    "Вложенные карточки: - насыщеннее, + пастельнее",
                                                    "重なったカード: - 濃く、+ パステル",
                                                    "Cartões empilhados: - mais intenso, + pastel",
                                                    "Gestapelte Karten: - satter, + pastelliger",
                                                    "Tarjetas apiladas: - más intenso, + pastel",
                                                    "Cartes empilées : - plus riche, + pastel"],
    "colorpanel_theme_presets": ["Theme Presets", "Готовые темы", "テーマプリセット", "Temas prontos",
                                 "Themenvorlagen", "Temas predefinidos", "Thèmes prédéfinis"],
    "colorpanel_factory_preset_tooltip": ["Factory color preset", "Заводская цветовая тема", "工場出荷時のカラープリセット",
                                          "Predefinição de cores de fábrica", "Werks-Farbvorlage",
                                          "Preajuste de color de fábrica", "Préréglage de couleurs d'usine"],
    "colorpanel_undo": ["Undo", "Отменить", "元に戻す", "Desfazer", "Rückgängig", "Deshacer", "Annuler"],
    "colorpanel_save": ["Save", "Сохранить", "保存", "Salvar", "Speichern", "Guardar", "Enregistrer"],
    "colorpanel_done": ["Done", "Готово", "完了", "Concluído", "Fertig", "Listo", "Terminé"],
    "colorpanel_toggle_on": ["On", "Вкл", "オン", "Ligado", "Ein", "Sí", "Activé"],
    "colorpanel_toggle_off": ["Off", "Выкл", "オフ", "Desligado", "Aus", "No", "Désactivé"],
    "colorpanel_theme_colour_picker": ["Theme Colour", "Цвет темы", "テーマカラー", "Cor do tema", "Themenfarbe",
                                       "Color del tema", "Couleur du thème"],
    "colorpanel_user_slot_prefix": ["User", "Пользователь", "ユーザー", "Usuário", "Benutzer", "Usuario",
                                    "Utilisateur"],
    "colorpanel_user_slot_load": ["Load", "Загрузить", "読み込む:", "Carregar", "Laden:", "Cargar", "Charger"],
    "colorpanel_user_slot_save_current_to": ["Save current to", "Сохранить текущую в", "現在の設定を保存:",
                                             "Salvar atual em", "Aktuelles speichern in", "Guardar actual en",
                                             "Enregistrer l'actuel dans"],
    "colorpanel_user_slot_overwrite_suffix": ["(overwrite)", "(перезаписать)", "(上書き)", "(substituir)",
                                              "(überschreiben)", "(sobrescribir)", "(écraser)"],
    "colorpanel_user_slot_clear": ["Clear", "Очистить", "消去:", "Limpar", "Leeren:", "Borrar", "Effacer"],
    "colorpanel_background_style_orbs": ["Orbs", "Сферы", "オーブ", "Orbes", "Kugeln", "Orbes", "Orbes"],
    "colorpanel_background_style_diamonds": ["Diamonds", "Ромбы", "ダイヤ", "Losangos", "Rauten", "Rombos", "Losanges"],
    "colorpanel_background_style_scanlines": ["Scanlines", "Строки развёртки", "走査線", "Linhas de varredura", "Scanlines", "Líneas de escaneo", "Lignes de balayage"],
    "colorpanel_background_style_starburst": ["Starburst", "Звёздная вспышка", "スターバースト", "Explosão estelar", "Sternenglanz", "Estallido estelar", "Éclat d'étoile"],
    "colorpanel_background_style_aurora": ["Aurora", "Сияние", "オーロラ", "Aurora", "Polarlicht", "Aurora", "Aurore"],
    "colorpanel_background_style_matrix": ["Matrix", "Матрица", "マトリックス", "Matriz", "Matrix", "Matriz", "Matrice"],
    "colorpanel_background_style_rings": ["Rings", "Кольца", "リング", "Anéis", "Ringe", "Anillos", "Anneaux"],
    "colorpanel_background_style_hexagons": ["Hexagons", "Шестиугольники", "六角形", "Hexágonos", "Sechsecke", "Hexágonos", "Hexagones"],
    "colorpanel_background_style_stripes": ["Stripes", "Полосы", "ストライプ", "Listras", "Streifen", "Rayas", "Rayures"],
    "colorpanel_background_style_bokeh": ["Bokeh", "Боке", "ボケ", "Bokeh", "Bokeh", "Bokeh", "Bokeh"],
    "colorpanel_background_style_grain": ["Grain", "Зерно", "グレイン", "Granulado", "Körnung", "Grano", "Grain"],
    "colorpanel_background_style_orbs_b": ["Orbs B", "Сферы B", "オーブ B", "Orbes B", "Kugeln B", "Orbes B", "Orbes B"],
    "colorpanel_background_style_diamonds_b": ["Diamonds B", "Ромбы B", "ダイヤ B", "Losangos B", "Rauten B", "Rombos B", "Losanges B"],
    "colorpanel_background_style_scanlines_b": ["Scanlines B", "Строки развёртки B", "走査線 B", "Linhas de varredura B", "Scanlines B", "Líneas de escaneo B", "Lignes de balayage B"],
    "colorpanel_background_style_starburst_b": ["Starburst B", "Звёздная вспышка B", "スターバースト B", "Explosão estelar B", "Sternenglanz B", "Estallido estelar B", "Éclat d'étoile B"],
    "colorpanel_background_style_aurora_b": ["Aurora B", "Сияние B", "オーロラ B", "Aurora B", "Polarlicht B", "Aurora B", "Aurore B"],
    "colorpanel_background_style_matrix_b": ["Matrix B", "Матрица B", "マトリックス B", "Matriz B", "Matrix B", "Matriz B", "Matrice B"],
    "colorpanel_background_style_rings_b": ["Rings B", "Кольца B", "リング B", "Anéis B", "Ringe B", "Anillos B", "Anneaux B"],
    "colorpanel_background_style_hexagons_b": ["Hexagons B", "Шестиугольники B", "六角形 B", "Hexágonos B", "Sechsecke B", "Hexágonos B", "Hexagones B"],
    "colorpanel_background_style_stripes_b": ["Stripes B", "Полосы B", "ストライプ B", "Listras B", "Streifen B", "Rayas B", "Rayures B"],
    "colorpanel_background_style_bokeh_b": ["Bokeh B", "Боке B", "ボケ B", "Bokeh B", "Bokeh B", "Bokeh B", "Bokeh B"],
    "colorpanel_background_style_grain_b": ["Grain B", "Зерно B", "グレイン B", "Granulado B", "Körnung B", "Grano B", "Grain B"],
    "colorpanel_background_style_crossfeed": ["Crossfeed", "Кроссфид", "クロスフィード", "Crossfeed", "Crossfeed", "Crossfeed", "Crossfeed"],
    "colorpanel_background_style_tessaly": ["Tessaly", "Tessaly", "Tessaly", "Tessaly", "Tessaly", "Tessaly", "Tessaly"],
    "colorpanel_background_style_hero_ripples": ["Sound Ripples", "Звуковая рябь", "サウンドリップル", "Ondas sonoras", "Klangwellen", "Ondas sonoras", "Ondes sonores"],
    "colorpanel_background_style_hero_terrain": ["Synth Terrain", "Синт-ландшафт", "シンセ・テレイン", "Terreno synth", "Synth-Landschaft", "Terreno synth", "Terrain synthé"],
    "colorpanel_background_style_hero_hack_pulse": ["Reda Vevadav Pulse", "Reda Vevadav Pulse", "Reda Vevadav Pulse", "Reda Vevadav Pulse", "Reda Vevadav Pulse", "Reda Vevadav Pulse", "Reda Vevadav Pulse"],
}

# The assistant overlay: title, mode buttons, placeholders, welcomes, request flows and the
# holding bubbles of a long adjustment.
ASSISTANT_OVERLAY_ROWS = {
    "ai_mode_auto": ["ASK", "СПРОСИТЬ", "質問", "PERGUNTAR", "FRAGEN", "PREGUNTAR", "DEMANDER"],
    "ai_mode_preset": ["PRESET", "ПРЕСЕТ", "プリセット", "PRESET", "PRESET", "PRESET", "PRESET"],
    "ai_mode_help": ["HELP", "ПОМОЩЬ", "ヘルプ", "AJUDA", "HILFE", "AYUDA", "AIDE"],
    "ai_mode_learn": ["LEARN", "ОБУЧЕНИЕ", "学ぶ", "APRENDER", "LERNEN", "APRENDER", "APPRENDRE"],
    "ai_panel_chat": ["Chat", "Чат", "チャット", "Chat", "Chat", "Chat", "Chat"],
    "ai_panel_auto_placeholder": ["Tell ONYR what to change, or ask a question...",
                                  "Скажите ONYR, что изменить, или задайте вопрос...",
                                  "変更したい点を伝えるか、質問してください...",
                                  "Diga ao ONYR o que mudar ou faça uma pergunta...",
                                  "Sagen Sie ONYR, was sich ändern soll, oder stellen Sie eine Frage...",
                                  "Dile a ONYR qué cambiar o haz una pregunta...",
                                  "Dites à ONYR quoi changer, ou posez une question..."],
    "ai_panel_adjust_placeholder": ["Tell me your music style or what to change...",
                                    "Расскажите о своей музыке или о том, что изменить...",
                                    "音楽のジャンルや変更したい点を教えてください...",
                                    "Conte seu estilo musical ou o que mudar...",
                                    "Nennen Sie Ihren Musikstil oder was sich ändern soll...",
                                    "Cuéntame tu estilo musical o qué cambiar...",
                                    "Dites-moi votre style de musique ou ce qu'il faut changer..."],
    "ai_panel_learn_placeholder": ["What would you like to learn?", "Чему вы хотите научиться?",
                                   "何を学びたいですか？", "O que você gostaria de aprender?",
                                   "Was möchten Sie lernen?", "¿Qué te gustaría aprender?",
                                   "Qu'aimeriez-vous apprendre ?"],
    "ai_panel_help_welcome": ["Ask me anything about ONYR ONE - setup, features, troubleshooting, or how to get the "
                              "best results.",
                              "Спрашивайте что угодно об ONYR ONE: настройка, функции, решение проблем или как "
                              "добиться лучшего результата.",
                              "ONYR ONEについて何でも聞いてください。セットアップ、機能、トラブルシューティング、"
                              "最良の結果を得る方法など。",
                              "Pergunte qualquer coisa sobre o ONYR ONE: configuração, recursos, solução de "
                              "problemas ou como obter os melhores resultados.",
                              "Fragen Sie mich alles zu ONYR ONE – Einrichtung, Funktionen, Fehlerbehebung oder "
                              "wie Sie die besten Ergebnisse erzielen.",
                              "Pregúntame lo que quieras sobre ONYR ONE: configuración, funciones, solución de "
                              "problemas o cómo obtener los mejores resultados.",
                              "Posez-moi toute question sur ONYR ONE : configuration, fonctions, dépannage ou "
                              "comment obtenir les meilleurs résultats."],
    "ai_panel_learn_welcome": ["Ask for a guided walkthrough and I can create a step-by-step tutorial for this app.",
                               "Попросите пошаговую демонстрацию, и я создам обучающий сценарий для этого "
                               "приложения.",
                               "ガイド付きの説明を頼めば、このアプリのステップごとのチュートリアルを作成します。",
                               "Peça um passo a passo guiado e eu crio um tutorial para este app.",
                               "Bitten Sie um eine geführte Tour, und ich erstelle ein Schritt-für-Schritt-Tutorial "
                               "für diese App.",
                               "Pide un recorrido guiado y crearé un tutorial paso a paso de esta aplicación.",
                               "Demandez une visite guidée et je créerai un tutoriel pas à pas pour cette "
                               "application."],
    "ai_panel_auto_welcome": ["Tell me what you hear and I'll adjust your sound, ask a question about ONYR ONE, or "
                              "say \"show me how to…\" for a guided walkthrough. I'll pick the right tool for each "
                              "message.", "Расскажите, что вы слышите, и я настрою звук, задайте вопрос об ONYR ONE или скажите «покажи, как…», чтобы получить пошаговую демонстрацию. Для каждого сообщения я выберу подходящий инструмент.", "聞こえ方を教えてくれれば音を調整します。ONYR ONEについての質問や、「〜のやり方を見せて」と言えばガイド付きの説明もできます。メッセージごとに最適なツールを選びます。", "Diga o que você ouve e eu ajusto o seu som, faça uma pergunta sobre o ONYR ONE ou diga \"me mostre como…\" para um passo a passo guiado. Eu escolho a ferramenta certa para cada mensagem.", "Sagen Sie mir, was Sie hören, und ich passe Ihren Klang an, stellen Sie eine Frage zu ONYR ONE oder sagen Sie „Zeig mir, wie…“ für eine geführte Tour. Ich wähle für jede Nachricht das passende Werkzeug.", "Cuéntame lo que oyes y ajustaré tu sonido, haz una pregunta sobre ONYR ONE o di \"muéstrame cómo…\" para un recorrido guiado. Elegiré la herramienta adecuada para cada mensaje.", "Dites-moi ce que vous entendez et j'ajusterai votre son, posez une question sur ONYR ONE ou dites « montre-moi comment… » pour une visite guidée. Je choisirai le bon outil pour chaque message."],
    "ai_panel_adjust_welcome": ["What music do you usually listen to? (e.g., EDM, jazz, pop, hip-hop)\n\nOr describe "
                                "what you'd like to change (e.g. \"more bass punch\", \"brighter highs\", \"warmer "
                                "overall\").", "Какую музыку вы обычно слушаете? (например, EDM, джаз, поп, хип-хоп)\n\nИли опишите, что хотите изменить (например, «больше удара в басу», «ярче верха», «теплее в целом»).", "普段どんな音楽を聴きますか？（例：EDM、ジャズ、ポップ、ヒップホップ）\n\nまたは、変えたい点を教えてください（例：「低音のパンチを強く」「高音を明るく」「全体を暖かく」）。", "Que música você costuma ouvir? (ex.: EDM, jazz, pop, hip-hop)\n\nOu descreva o que gostaria de mudar (ex.: \"mais punch no grave\", \"agudos mais brilhantes\", \"mais quente no geral\").", "Welche Musik hören Sie meistens? (z. B. EDM, Jazz, Pop, Hip-Hop)\n\nOder beschreiben Sie, was sich ändern soll (z. B. „mehr Bass-Punch“, „hellere Höhen“, „insgesamt wärmer“).", "¿Qué música sueles escuchar? (p. ej., EDM, jazz, pop, hip-hop)\n\nO describe lo que te gustaría cambiar (p. ej., \"más pegada en los graves\", \"agudos más brillantes\", \"más cálido en general\").", "Quelle musique écoutez-vous le plus souvent ? (p. ex. EDM, jazz, pop, hip-hop)\n\nOu décrivez ce que vous aimeriez changer (p. ex. « plus de punch dans les basses », « des aigus plus brillants », « plus chaud dans l'ensemble »)."],
    "ai_panel_local_only_message": ["AI features are not available in Local Only mode. Switch to Cloud mode in your "
                                    "account settings to enable AI assistance.",
                                    "Функции ИИ недоступны в локальном режиме. Включите облачный режим в настройках "
                                    "учётной записи, чтобы пользоваться ИИ-помощником.",
                                    "ローカル専用モードではAI機能を利用できません。AIアシスタンスを有効にするには、"
                                    "アカウント設定でクラウドモードに切り替えてください。",
                                    "Os recursos de IA não estão disponíveis no modo Somente local. Mude para o modo "
                                    "Nuvem nas configurações da conta para ativar a assistência de IA.",
                                    "KI-Funktionen sind im Modus „Nur lokal“ nicht verfügbar. Wechseln Sie in den "
                                    "Kontoeinstellungen in den Cloud-Modus, um die KI-Hilfe zu nutzen.",
                                    "Las funciones de IA no están disponibles en el modo Solo local. Cambia al modo "
                                    "Nube en los ajustes de tu cuenta para activar la asistencia de IA.",
                                    "Les fonctions d'IA ne sont pas disponibles en mode Local uniquement. Passez en "
                                    "mode Cloud dans les paramètres du compte pour activer l'assistance IA."],
    "ai_panel_error_prefix": ["Sorry, I encountered an error: ", "Извините, произошла ошибка: ",
                              "申し訳ありません、エラーが発生しました: ", "Desculpe, ocorreu um erro: ",
                              "Entschuldigung, ein Fehler ist aufgetreten: ", "Lo siento, se produjo un error: ",
                              "Désolé, une erreur s'est produite : "],
    "ai_panel_request_timeout": ["No answer arrived in time. Please try again.",
                                 "Ответ не пришёл вовремя. Попробуйте ещё раз.",
                                 "時間内に応答がありませんでした。もう一度お試しください。",
                                 "Nenhuma resposta chegou a tempo. Tente novamente.",
                                 "Es kam keine Antwort rechtzeitig. Bitte erneut versuchen.",
                                 "No llegó ninguna respuesta a tiempo. Inténtalo de nuevo.",
                                 "Aucune réponse n'est arrivée à temps. Veuillez réessayer."],
    "ai_panel_already_processing": ["Already processing a request. Please wait...",
                                    "Запрос уже обрабатывается. Подождите...", "リクエストを処理中です。お待ちください...",
                                    "Já estou processando uma solicitação. Aguarde...",
                                    "Eine Anfrage wird bereits bearbeitet. Bitte warten...",
                                    "Ya estoy procesando una solicitud. Espera...",
                                    "Une demande est déjà en cours. Veuillez patienter..."],
    "ai_panel_status_routing": ["Choosing the right tool...", "Выбираю подходящий инструмент...",
                                "最適なツールを選んでいます...", "Escolhendo a ferramenta certa...",
                                "Das passende Werkzeug wird gewählt...", "Eligiendo la herramienta adecuada...",
                                "Choix du bon outil..."],
    "ai_panel_status_processing": ["Processing...", "Обработка...", "処理中...", "Processando...", "Verarbeitung...",
                                   "Procesando...", "Traitement..."],
    "ai_panel_status_thinking": ["Thinking...", "Думаю...", "考え中...", "Pensando...", "Denke nach...",
                                 "Pensando...", "Réflexion..."],
    "ai_panel_status_building_tutorial": ["Building", "Создаю", "作成中", "Criando", "Erstelle", "Creando",
                                          "Création"],
    "ai_panel_routed_help": ["Answering from the ONYR ONE manual", "Отвечаю по руководству ONYR ONE",
                             "ONYR ONEのマニュアルから回答します", "Respondendo com base no manual do ONYR ONE",
                             "Antwort aus dem ONYR-ONE-Handbuch", "Respondiendo con el manual de ONYR ONE",
                             "Réponse tirée du manuel ONYR ONE"],
    "ai_panel_routed_tutorial": ["Building a guided walkthrough", "Создаю пошаговую демонстрацию",
                                 "ガイド付きの説明を作成しています", "Criando um passo a passo guiado",
                                 "Geführte Tour wird erstellt", "Creando un recorrido guiado",
                                 "Création d'une visite guidée"],
    "ai_panel_routed_adjust_deep": ["Deep two-pass rework of your preset", "Глубокая двухпроходная переработка пресета",
                                    "プリセットを2段階で徹底的に作り直します",
                                    "Reformulação profunda do seu preset em duas etapas",
                                    "Gründliche Überarbeitung Ihres Presets in zwei Durchgängen",
                                    "Reelaboración profunda de tu preset en dos pasadas",
                                    "Refonte approfondie de votre preset en deux passes"],
    "ai_panel_routed_adjust_fine": ["Fine-tuning your preset", "Тонкая настройка пресета", "プリセットを微調整しています",
                                    "Ajustando seu preset", "Feinabstimmung Ihres Presets", "Afinando tu preset",
                                    "Réglage fin de votre preset"],
    "ai_panel_routed_adjust_full": ["Reshaping your preset", "Перестраиваю пресет", "プリセットを作り変えています",
                                    "Remodelando seu preset", "Ihr Preset wird umgestaltet", "Remodelando tu preset",
                                    "Remodelage de votre preset"],
    "ai_panel_no_test_error": ["No completed hearing test found. Please complete a hearing test first, then reopen "
                               "this panel.",
                               "Завершённый тест слуха не найден. Сначала пройдите тест слуха, затем снова откройте "
                               "эту панель.",
                               "完了した聴力テストが見つかりません。先に聴力テストを完了してから、このパネルを"
                               "開き直してください。",
                               "Nenhum teste auditivo concluído encontrado. Conclua um teste auditivo e reabra este "
                               "painel.",
                               "Kein abgeschlossener Hörtest gefunden. Bitte schließen Sie zuerst einen Hörtest ab "
                               "und öffnen Sie dieses Fenster erneut.",
                               "No se encontró ninguna prueba auditiva completada. Completa primero una prueba "
                               "auditiva y vuelve a abrir este panel.",
                               "Aucun test auditif terminé trouvé. Terminez d'abord un test auditif, puis rouvrez ce "
                               "panneau."],
    "ai_panel_pass1_analyzing": ["Analyzing your hearing profile and preparing adjustments...",
                                 "Анализирую ваш профиль слуха и готовлю настройки...",
                                 "聴力プロファイルを分析し、調整を準備しています...",
                                 "Analisando seu perfil auditivo e preparando os ajustes...",
                                 "Ihr Hörprofil wird analysiert und die Anpassungen vorbereitet...",
                                 "Analizando tu perfil auditivo y preparando los ajustes...",
                                 "Analyse de votre profil auditif et préparation des réglages..."],
    "ai_panel_pass1_header": ["**Pass 1 Analysis:**\n\n", "**Анализ, проход 1:**\n\n", "**パス1の分析:**\n\n",
                              "**Análise da etapa 1:**\n\n", "**Analyse, Durchgang 1:**\n\n",
                              "**Análisis de la pasada 1:**\n\n", "**Analyse, passe 1 :**\n\n"],
    "ai_panel_pass2_header": ["**Pass 2 (Final):**\n\n", "**Проход 2 (итог):**\n\n", "**パス2（最終）:**\n\n",
                              "**Etapa 2 (final):**\n\n", "**Durchgang 2 (final):**\n\n",
                              "**Pasada 2 (final):**\n\n", "**Passe 2 (finale) :**\n\n"],
    "ai_panel_created_preset_prefix": ["Created preset: **", "Создан пресет: **", "作成したプリセット: **",
                                       "Preset criado: **", "Preset erstellt: **", "Preset creado: **",
                                       "Preset créé : **"],
    "ai_panel_updated_preset_prefix": ["Updated preset: **", "Обновлён пресет: **", "更新したプリセット: **",
                                       "Preset atualizado: **", "Preset aktualisiert: **", "Preset actualizado: **",
                                       "Preset mis à jour : **"],
    "ai_panel_preset_applied": ["The preset has been applied. Play some audio to hear the changes!",
                                "Пресет применён. Включите звук, чтобы услышать изменения!",
                                "プリセットを適用しました。音声を再生して変化を確かめてください！",
                                "O preset foi aplicado. Toque algum áudio para ouvir as mudanças!",
                                "Das Preset wurde angewendet. Spielen Sie etwas ab, um die Änderungen zu hören!",
                                "Se ha aplicado el preset. ¡Reproduce algo de audio para oír los cambios!",
                                "Le preset a été appliqué. Lancez de l'audio pour entendre les changements !"],
    "ai_panel_legacy_raw_profile_notice": ["Note: this hearing profile was built before no-response tones were "
                                           "cleaned, so it still contains raw placeholder values. Consider refreshing "
                                           "the profile from your hearing test for a more accurate result.",
                                           "Примечание: этот профиль слуха создан до очистки тонов без ответа, поэтому в нём ещё есть необработанные значения-заглушки. Для более точного результата обновите профиль по вашему тесту слуха.", "注意：この聴力プロファイルは無反応トーンの整理前に作成されたため、未処理の仮の値が残っています。より正確な結果のために、聴力テストからプロファイルを更新することをおすすめします。", "Observação: este perfil auditivo foi criado antes da limpeza dos tons sem resposta, por isso ainda contém valores provisórios brutos. Considere atualizar o perfil a partir do seu teste auditivo para um resultado mais preciso.", "Hinweis: Dieses Hörprofil wurde erstellt, bevor Töne ohne Reaktion bereinigt wurden, und enthält daher noch rohe Platzhalterwerte. Aktualisieren Sie das Profil aus Ihrem Hörtest für ein genaueres Ergebnis.", "Nota: este perfil auditivo se creó antes de depurar los tonos sin respuesta, por lo que aún contiene valores provisionales sin procesar. Considera actualizar el perfil desde tu prueba auditiva para un resultado más preciso.", "Remarque : ce profil auditif a été créé avant le nettoyage des tons sans réponse ; il contient donc encore des valeurs provisoires brutes. Pensez à actualiser le profil depuis votre test auditif pour un résultat plus précis."],
    "ai_panel_tutorial_started_prefix": ["Started tutorial: ", "Запущено обучение: ", "チュートリアルを開始: ",
                                         "Tutorial iniciado: ", "Tutorial gestartet: ", "Tutorial iniciado: ",
                                         "Tutoriel lancé : "],
    "ai_panel_play_tutorial": ["Play Tutorial", "Запустить обучение", "チュートリアルを再生", "Reproduzir tutorial",
                               "Tutorial abspielen", "Reproducir tutorial", "Lancer le tutoriel"],
    "ai_panel_open_link_title": ["Open Link", "Открыть ссылку", "リンクを開く", "Abrir link", "Link öffnen",
                                 "Abrir enlace", "Ouvrir le lien"],
    "ai_panel_open_link_message": ["The assistant wants to open this address in your browser:",
                                   "Ассистент хочет открыть этот адрес в браузере:",
                                   "アシスタントがこのアドレスをブラウザで開こうとしています:",
                                   "O assistente quer abrir este endereço no navegador:",
                                   "Der Assistent möchte diese Adresse im Browser öffnen:",
                                   "El asistente quiere abrir esta dirección en tu navegador:",
                                   "L'assistant veut ouvrir cette adresse dans votre navigateur :"],
    "ai_panel_open_link_confirm": ["Open", "Открыть", "開く", "Abrir", "Öffnen", "Abrir", "Ouvrir"],
    "ai_holding_bubble_0": ["We're recomputing your filter response based on the initial adjustments. This "
                            "recalculates the frequency correction curve from your hearing profile data.",
                            "Пересчитываем отклик фильтра по первым изменениям: кривая частотной коррекции заново строится по данным вашего профиля слуха.", "最初の調整をもとにフィルター応答を再計算しています。聴力プロファイルのデータから周波数補正カーブを計算し直します。", "Estamos recalculando a resposta do filtro com base nos ajustes iniciais. Isso recalcula a curva de correção de frequência a partir dos dados do seu perfil auditivo.", "Wir berechnen die Filterantwort anhand der ersten Anpassungen neu. Dabei wird die Frequenzkorrekturkurve aus den Daten Ihres Hörprofils neu bestimmt.", "Estamos recalculando la respuesta del filtro a partir de los ajustes iniciales. Así se recalcula la curva de corrección de frecuencia con los datos de tu perfil auditivo.", "Nous recalculons la réponse du filtre à partir des premiers réglages. La courbe de correction en fréquence est recalculée à partir des données de votre profil auditif."],
    "ai_holding_bubble_1": ["Analyzing curve health — assessing the balance across sub-bass, low-mid, mid, high, "
                            "and air frequency regions to ensure natural sound.", "Проверяем форму кривой: оцениваем баланс суббаса, нижней середины, середины, верха и «воздуха», чтобы звук оставался естественным.", "カーブの状態を分析中です。サブベース、中低域、中域、高域、空気感の各帯域のバランスを確認し、自然な音を保ちます。", "Analisando a saúde da curva: avaliando o equilíbrio entre subgraves, médio-graves, médios, agudos e a região de ar para garantir um som natural.", "Wir prüfen die Kurve – die Balance zwischen Subbass, unteren Mitten, Mitten, Höhen und Air-Bereich –, damit der Klang natürlich bleibt.", "Analizando la salud de la curva: evaluamos el equilibrio entre subgraves, medios-graves, medios, agudos y la zona de aire para lograr un sonido natural.", "Analyse de la courbe : nous évaluons l'équilibre entre sub-basses, bas-médiums, médiums, aigus et zone d'air pour garantir un son naturel."],
    "ai_holding_bubble_2": ["Calibrating drive normalization for your limiter dynamics. Different limiter presets "
                            "require different drive levels — we normalize everything to ensure consistent results.",
                            "Калибруем нормализацию драйва для динамики лимитера. Разным пресетам лимитера нужен разный драйв — мы всё нормализуем ради стабильного результата.", "リミッターのダイナミクスに合わせてドライブの正規化を調整しています。リミッタープリセットごとに必要なドライブは異なるため、すべてを正規化して一貫した結果にします。", "Calibrando a normalização do drive para a dinâmica do limitador. Presets de limitador diferentes pedem níveis de drive diferentes — normalizamos tudo para resultados consistentes.", "Wir kalibrieren die Drive-Normalisierung für die Limiter-Dynamik. Verschiedene Limiter-Presets brauchen unterschiedliche Drive-Pegel – wir normalisieren alles für gleichmäßige Ergebnisse.", "Calibrando la normalización del drive para la dinámica del limitador. Cada preset de limitador necesita un nivel de drive distinto: lo normalizamos todo para obtener resultados coherentes.", "Calibrage de la normalisation du drive pour la dynamique du limiteur. Chaque preset de limiteur demande un niveau de drive différent : nous normalisons tout pour des résultats cohérents."],
    "ai_holding_bubble_3": ["Pass 2 is underway. The AI is reviewing the effects of its initial changes — comparing "
                            "before and after filter metrics and curve health.", "Идёт второй проход. ИИ оценивает результат первых изменений, сравнивая показатели фильтра и форму кривой до и после.", "パス2を実行中です。AIが最初の変更の効果を確認し、前後のフィルター指標とカーブの状態を比較しています。", "A etapa 2 está em andamento. A IA está revisando os efeitos das mudanças iniciais, comparando as métricas do filtro e a saúde da curva antes e depois.", "Durchgang 2 läuft. Die KI prüft die Wirkung ihrer ersten Änderungen und vergleicht Filterwerte und Kurvenzustand vorher und nachher.", "La pasada 2 está en marcha. La IA revisa el efecto de sus primeros cambios comparando las métricas del filtro y la salud de la curva antes y después.", "La passe 2 est en cours. L'IA examine l'effet de ses premiers changements en comparant les mesures du filtre et l'état de la courbe avant et après."],
    "ai_holding_bubble_4": ["Finalizing EQ adjustments and limiter settings, ensuring the changes align with your "
                            "goal while maintaining spectral balance.", "Доводим настройки эквалайзера и лимитера, чтобы изменения соответствовали вашей цели и сохраняли спектральный баланс.", "EQ調整とリミッター設定を仕上げています。目標に沿った変更にしつつ、スペクトルのバランスを保ちます。", "Finalizando os ajustes de EQ e do limitador, garantindo que as mudanças sigam o seu objetivo e mantenham o equilíbrio espectral.", "EQ-Anpassungen und Limiter-Einstellungen werden abgeschlossen, damit die Änderungen zu Ihrem Ziel passen und die spektrale Balance erhalten bleibt.", "Terminando los ajustes de EQ y del limitador para que los cambios se ajusten a tu objetivo sin perder el equilibrio espectral.", "Finalisation des réglages d'égaliseur et de limiteur, pour que les changements servent votre objectif tout en gardant l'équilibre spectral."],
    "ai_holding_bubble_5": ["Validating the final preset and computing the output filter response. This ensures "
                            "everything sounds right before we apply it.", "Проверяем итоговый пресет и рассчитываем выходной отклик фильтра, чтобы всё звучало правильно ещё до применения.", "最終プリセットを検証し、出力フィルター応答を計算しています。適用前にすべてが正しく聞こえることを確認します。", "Validando o preset final e calculando a resposta do filtro de saída. Assim garantimos que tudo soe bem antes de aplicar.", "Das fertige Preset wird geprüft und die Filterantwort am Ausgang berechnet. So klingt alles richtig, bevor wir es anwenden.", "Validando el preset final y calculando la respuesta del filtro de salida. Así nos aseguramos de que todo suene bien antes de aplicarlo.", "Validation du preset final et calcul de la réponse du filtre de sortie, pour que tout sonne juste avant de l'appliquer."],
    "ai_holding_bubble_6": ["Complex hearing profiles can require more careful optimization. The AI is taking extra "
                            "time to ensure the best possible result.", "Сложные профили слуха требуют более тщательной оптимизации. ИИ тратит чуть больше времени, чтобы добиться лучшего результата.", "複雑な聴力プロファイルでは、より慎重な最適化が必要です。最良の結果のため、AIが少し時間をかけています。", "Perfis auditivos complexos podem exigir uma otimização mais cuidadosa. A IA está levando um pouco mais de tempo para chegar ao melhor resultado possível.", "Komplexe Hörprofile brauchen eine sorgfältigere Optimierung. Die KI nimmt sich etwas mehr Zeit für das bestmögliche Ergebnis.", "Los perfiles auditivos complejos pueden requerir una optimización más cuidadosa. La IA se está tomando algo más de tiempo para lograr el mejor resultado posible.", "Les profils auditifs complexes demandent une optimisation plus soignée. L'IA prend un peu plus de temps pour obtenir le meilleur résultat possible."],
    "ai_holding_bubble_7": ["Still working — the AI is being thorough with your adjustments. This level of detail "
                            "ensures the highest quality personalization.", "Всё ещё работаем — ИИ тщательно прорабатывает ваши настройки. Такая детальность даёт персонализацию высочайшего качества.", "まだ処理中です。AIが調整を丁寧に詰めています。この細かさが最高品質のパーソナライズにつながります。", "Ainda trabalhando — a IA está sendo minuciosa com os seus ajustes. Esse nível de detalhe garante a personalização de mais alta qualidade.", "Noch in Arbeit – die KI geht bei Ihren Anpassungen gründlich vor. Diese Sorgfalt sorgt für eine Personalisierung höchster Qualität.", "Seguimos trabajando: la IA está afinando tus ajustes a fondo. Este nivel de detalle garantiza una personalización de la máxima calidad.", "Toujours en cours : l'IA peaufine vos réglages avec soin. Ce niveau de détail garantit une personnalisation de la meilleure qualité."],
}

# The hearing-test home: saved-test cards, the information and results sections, the top bar,
# the navigation row, the flow panel and the audio-settings dialog.
HOME_ROWS = {
    "report_card_default_title": ["Report Title", "Название отчёта", "レポートタイトル", "Título do relatório",
                                  "Berichtstitel", "Título del informe", "Titre du rapport"],
    "report_card_default_subtitle": ["Date", "Дата", "日付", "Data", "Datum", "Fecha", "Date"],
    "report_card_default_status": ["Status", "Статус", "ステータス", "Status", "Status", "Estado", "Statut"],
    "report_card_resume_button": ["Resume", "Продолжить", "再開", "Retomar", "Fortsetzen", "Reanudar", "Reprendre"],
    "report_card_results_button": ["Results", "Результаты", "結果", "Resultados", "Ergebnisse", "Resultados",
                                   "Résultats"],
    "report_card_extend_button": ["Extend", "Дополнить", "延長", "Estender", "Erweitern", "Ampliar", "Étendre"],
    "report_card_save_button": ["Save", "Сохранить", "保存", "Salvar", "Speichern", "Guardar", "Enregistrer"],
    "report_card_cancel_button": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "report_card_begin_test_button": ["Begin Test", "Начать тест", "テスト開始", "Iniciar teste", "Test starten",
                                      "Comenzar prueba", "Commencer le test"],
    "report_card_name_placeholder": ["Enter name...", "Введите название...", "名前を入力...", "Digite o nome...",
                                     "Namen eingeben...", "Introduce un nombre...", "Saisissez un nom..."],
    "report_card_status_imported": ["Imported", "Импортирован", "インポート済み", "Importado", "Importiert",
                                    "Importado", "Importé"],
    "report_card_status_completed": ["Completed", "Завершён", "完了", "Concluído", "Abgeschlossen", "Completado",
                                     "Terminé"],
    "report_card_status_in_progress": ["In Progress", "В процессе", "進行中", "Em andamento", "In Bearbeitung",
                                       "En curso", "En cours"],
    "report_card_saving_text": ["Saving...", "Сохранение...", "保存中...", "Salvando...", "Wird gespeichert...",
                                "Guardando...", "Enregistrement..."],
    "report_card_preparing_text": ["Preparing test...", "Подготовка теста...", "テストを準備中...",
                                   "Preparando o teste...", "Test wird vorbereitet...", "Preparando la prueba...",
                                   "Préparation du test..."],
    "report_card_extend_reopening_text": ["Reopening test...", "Тест открывается снова...", "テストを再開中...",
                                          "Reabrindo o teste...", "Test wird wieder geöffnet...",
                                          "Reabriendo la prueba...", "Réouverture du test..."],
    "report_card_delete_title": ["Delete Hearing Test", "Удалить тест слуха", "聴力テストを削除",
                                 "Excluir teste auditivo", "Hörtest löschen", "Eliminar prueba auditiva",
                                 "Supprimer le test auditif"],
    "report_card_delete_message": [
        "This action is permanent. Deleting will remove this hearing test from your online account and cannot be "
        "undone.",
        "Это действие необратимо. Тест слуха будет удалён из вашей онлайн-учётной записи без возможности "
        "восстановления.",
        "この操作は取り消せません。削除すると、この聴力テストはオンラインアカウントから削除され、元に戻せません。",
        "Esta ação é permanente. A exclusão remove este teste auditivo da sua conta online e não pode ser desfeita.",
        "Diese Aktion ist endgültig. Der Hörtest wird aus Ihrem Online-Konto entfernt und kann nicht "
        "wiederhergestellt werden.",
        "Esta acción es permanente. Se eliminará esta prueba auditiva de tu cuenta en línea y no se podrá deshacer.",
        "Cette action est définitive. Le test auditif sera supprimé de votre compte en ligne et ne pourra pas être "
        "restauré."],
    "report_card_delete_confirm": ["Delete", "Удалить", "削除", "Excluir", "Löschen", "Eliminar", "Supprimer"],
    "report_card_delete_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "report_card_error_title": ["Error", "Ошибка", "エラー", "Erro", "Fehler", "Error", "Erreur"],
    "report_card_error_invalid_name": [
        "Name must be 1-20 letters, numbers, or spaces.", "Название: от 1 до 20 латинских букв, цифр или пробелов.",
        "名前は1〜20文字の英字、数字、スペースで入力してください。",
        "O nome deve ter de 1 a 20 letras, números ou espaços.",
        "Der Name muss aus 1 bis 20 Buchstaben, Ziffern oder Leerzeichen bestehen.",
        "El nombre debe tener de 1 a 20 letras, números o espacios.",
        "Le nom doit comporter de 1 à 20 lettres, chiffres ou espaces."],
    "report_card_error_save_failed": [
        "Unable to save the new name. Please try again.", "Не удалось сохранить новое название. Попробуйте ещё раз.",
        "新しい名前を保存できませんでした。もう一度お試しください。",
        "Não foi possível salvar o novo nome. Tente novamente.",
        "Der neue Name konnte nicht gespeichert werden. Bitte erneut versuchen.",
        "No se pudo guardar el nuevo nombre. Inténtalo de nuevo.",
        "Impossible d'enregistrer le nouveau nom. Veuillez réessayer."],
    "report_card_error_extend_failed": [
        "Unable to reopen this test. Please try again.", "Не удалось снова открыть тест. Попробуйте ещё раз.",
        "このテストを再開できませんでした。もう一度お試しください。",
        "Não foi possível reabrir este teste. Tente novamente.",
        "Dieser Test konnte nicht wieder geöffnet werden. Bitte erneut versuchen.",
        "No se pudo reabrir esta prueba. Inténtalo de nuevo.",
        "Impossible de rouvrir ce test. Veuillez réessayer."],
    "report_card_error_extend_offline": [
        "Offline tests cannot be extended yet.", "Офлайн-тесты пока нельзя продлить.",
        "オフラインのテストはまだ延長できません。", "Testes offline ainda não podem ser estendidos.",
        "Offline-Tests können noch nicht erweitert werden.", "Las pruebas sin conexión aún no se pueden ampliar.",
        "Les tests hors ligne ne peuvent pas encore être prolongés."],
    "editor_my_hearing_tests": ["MY HEARING TESTS", "МОИ ТЕСТЫ СЛУХА", "マイ聴力テスト", "MEUS TESTES AUDITIVOS",
                                "MEINE HÖRTESTS", "MIS PRUEBAS AUDITIVAS", "MES TESTS AUDITIFS"],
    "editor_my_results": ["MY RESULTS", "МОИ РЕЗУЛЬТАТЫ", "マイ結果", "MEUS RESULTADOS", "MEINE ERGEBNISSE",
                          "MIS RESULTADOS", "MES RÉSULTATS"],
    "editor_error_title": ["Error", "Ошибка", "エラー", "Erro", "Fehler", "Error", "Erreur"],
    "editor_not_authenticated": ["Not authenticated. Please login first.", "Вы не вошли. Сначала войдите в аккаунт.",
                                 "認証されていません。先にログインしてください。",
                                 "Não autenticado. Faça login primeiro.", "Nicht angemeldet. Bitte zuerst anmelden.",
                                 "No autenticado. Inicia sesión primero.", "Non authentifié. Veuillez d'abord vous connecter."],
    "editor_unable_to_save": ["Unable to save the new name. Please try again.",
                              "Не удалось сохранить новое имя. Попробуйте ещё раз.",
                              "新しい名前を保存できませんでした。もう一度お試しください。",
                              "Não foi possível salvar o novo nome. Tente novamente.",
                              "Der neue Name konnte nicht gespeichert werden. Bitte erneut versuchen.",
                              "No se pudo guardar el nuevo nombre. Inténtalo de nuevo.",
                              "Impossible d'enregistrer le nouveau nom. Veuillez réessayer."],
    "editor_delete_offline_failed": ["Failed to delete offline test file.",
                                     "Не удалось удалить локальный файл теста.",
                                     "オフラインのテストファイルを削除できませんでした。",
                                     "Falha ao excluir o arquivo de teste offline.",
                                     "Die Offline-Testdatei konnte nicht gelöscht werden.",
                                     "No se pudo eliminar el archivo de prueba sin conexión.",
                                     "Échec de la suppression du fichier de test hors ligne."],
    "editor_server_status_error": ["Server returned status ", "Сервер вернул статус ", "サーバーが返したステータス: ",
                                   "O servidor retornou o status ", "Der Server meldete den Status ",
                                   "El servidor devolvió el estado ", "Le serveur a renvoyé le statut "],
    "editor_unable_to_connect": ["Unable to connect to server while deleting test.",
                                 "Не удалось подключиться к серверу при удалении теста.",
                                 "テストの削除中にサーバーに接続できませんでした。",
                                 "Não foi possível conectar ao servidor ao excluir o teste.",
                                 "Beim Löschen des Tests war keine Verbindung zum Server möglich.",
                                 "No se pudo conectar con el servidor al eliminar la prueba.",
                                 "Impossible de joindre le serveur lors de la suppression du test."],
    "editor_test_deleted_title": ["Test Deleted", "Тест удалён", "テストを削除しました", "Teste excluído", "Test gelöscht",
                                  "Prueba eliminada", "Test supprimé"],
    "editor_test_deleted_message": ["The hearing test and its profile data have been deleted successfully.",
                                    "Тест слуха и данные его профиля удалены.",
                                    "聴力テストとそのプロファイルデータを削除しました。",
                                    "O teste auditivo e os dados do perfil foram excluídos.",
                                    "Der Hörtest und seine Profildaten wurden gelöscht.",
                                    "La prueba auditiva y los datos de su perfil se han eliminado.",
                                    "Le test auditif et les données de son profil ont été supprimés."],
    "how_it_works_panel_title": ["About the test", "О тесте", "テストについて", "Sobre o teste", "Über den Test",
                                 "Sobre la prueba", "À propos du test"],
    "how_it_works_card1_title": ["The Main Test", "Основной тест", "メインテスト", "O teste principal", "Der Haupttest",
                                 "La prueba principal", "Le test principal"],
    "how_it_works_card1_text": [
        "Once you're through test setup, the main test takes about 8 minutes. You will listen for 16 tones in each "
        "ear (125 Hz to 20 kHz). Press \"HEARD\" as soon as you perceive the tone. Silent gaps are normal.\n\n"
        "Afterward, you'll see clear graphics comparing your hearing to a normal reference, showing where "
        "sensitivity is reduced and what it means for listening.",
        "После настройки основной тест занимает около 8 минут. Вы услышите по 16 тонов в каждом ухе (от 125 Гц до "
        "20 кГц). Нажимайте «HEARD», как только услышите тон. Паузы тишины — это нормально.\n\n"
        "Затем вы увидите наглядные графики, сравнивающие ваш слух с нормой: где чувствительность снижена и что это "
        "значит для прослушивания.",
        "セットアップが終わると、メインテストは約8分です。左右それぞれ16の音（125 Hz〜20 kHz）を聞きます。音が聞こえたら"
        "すぐに「HEARD」を押してください。無音の間があるのは正常です。\n\n"
        "その後、あなたの聴力を標準と比べた分かりやすいグラフで、感度が下がっている帯域とその意味を確認できます。",
        "Depois da configuração, o teste principal leva cerca de 8 minutos. Você ouvirá 16 tons em cada ouvido "
        "(125 Hz a 20 kHz). Pressione \"HEARD\" assim que perceber o tom. Pausas em silêncio são normais.\n\n"
        "Em seguida, você verá gráficos claros comparando sua audição a uma referência normal, mostrando onde a "
        "sensibilidade é menor e o que isso significa para ouvir.",
        "Nach der Einrichtung dauert der Haupttest etwa 8 Minuten. Sie hören 16 Töne pro Ohr (125 Hz bis 20 kHz). "
        "Drücken Sie \"HEARD\", sobald Sie den Ton wahrnehmen. Stille Pausen sind normal.\n\n"
        "Danach zeigen klare Grafiken Ihr Gehör im Vergleich zu einer Normalreferenz: wo die Empfindlichkeit "
        "geringer ist und was das fürs Hören bedeutet.",
        "Tras la configuración, la prueba principal dura unos 8 minutos. Escucharás 16 tonos en cada oído (de 125 Hz "
        "a 20 kHz). Pulsa \"HEARD\" en cuanto percibas el tono. Los silencios son normales.\n\n"
        "Después verás gráficos claros que comparan tu audición con una referencia normal y muestran dónde la "
        "sensibilidad es menor y qué significa al escuchar.",
        "Une fois la configuration terminée, le test principal dure environ 8 minutes. Vous entendrez 16 sons par "
        "oreille (de 125 Hz à 20 kHz). Appuyez sur « HEARD » dès que vous percevez le son. Les silences sont "
        "normaux.\n\n"
        "Ensuite, des graphiques clairs comparent votre audition à une référence normale et montrent où la "
        "sensibilité est réduite et ce que cela change à l'écoute."],
    "how_it_works_card2_title": ["Speed, display, and tone options", "Скорость, отображение и тип тона",
                                 "速度・表示・トーンの設定", "Velocidade, exibição e tipo de tom",
                                 "Tempo, Anzeige und Tonart", "Velocidad, pantalla y tipo de tono",
                                 "Vitesse, affichage et type de son"],
    "how_it_works_card2_text": [
        "During the test, you can adjust speed, display detail, and switch between pure or pulsed tones to match how "
        "you listen.",
        "Во время теста можно менять скорость, детальность отображения и переключаться между чистыми и "
        "импульсными тонами.",
        "テスト中は、速度や表示の詳しさを調整し、純音とパルス音を切り替えて聞き取りやすくできます。",
        "Durante o teste, você pode ajustar a velocidade, o detalhe da exibição e alternar entre tons puros ou "
        "pulsados.",
        "Während des Tests können Sie Tempo und Anzeigedetail anpassen und zwischen reinen und gepulsten Tönen "
        "wechseln.",
        "Durante la prueba puedes ajustar la velocidad, el detalle de la pantalla y alternar entre tonos puros o "
        "pulsados.",
        "Pendant le test, vous pouvez régler la vitesse, le détail de l'affichage et passer des sons purs aux sons "
        "pulsés."],
    "how_it_works_card3_title": ["Tips for clear responses", "Советы для точных ответов", "はっきり答えるコツ",
                                 "Dicas para respostas claras", "Tipps für klare Antworten",
                                 "Consejos para responder con claridad", "Conseils pour des réponses nettes"],
    "how_it_works_card3_text": ["If tinnitus interferes, try \"Pulsed\" tones.",
                                "Если мешает звон в ушах, попробуйте тоны «Pulsed».",
                                "耳鳴りが気になる場合は「Pulsed」トーンを試してください。",
                                "Se o zumbido atrapalhar, experimente os tons \"Pulsed\".",
                                "Wenn Tinnitus stört, probieren Sie \"Pulsed\"-Töne.",
                                "Si el acúfeno molesta, prueba los tonos \"Pulsed\".",
                                "Si les acouphènes gênent, essayez les sons « Pulsed »."],
    "how_it_works_card4_title": ["Optional custom tests", "Дополнительные тесты", "任意のカスタムテスト",
                                 "Testes personalizados opcionais", "Optionale Zusatztests",
                                 "Pruebas personalizadas opcionales", "Tests personnalisés facultatifs"],
    "how_it_works_card4_text": [
        "After the main test, optional custom tests are available if you want higher-resolution results. Each takes "
        "about 2-3 minutes and is completely optional.",
        "После основного теста доступны дополнительные тесты для более подробных результатов. Каждый занимает "
        "2–3 минуты и полностью необязателен.",
        "メインテストの後、より細かい結果が欲しい場合は任意のカスタムテストを受けられます。各2〜3分で、完全に任意です。",
        "Depois do teste principal, há testes personalizados opcionais para resultados mais detalhados. Cada um leva "
        "cerca de 2 a 3 minutos e é totalmente opcional.",
        "Nach dem Haupttest gibt es optionale Zusatztests für feiner aufgelöste Ergebnisse. Jeder dauert etwa "
        "2–3 Minuten und ist völlig freiwillig.",
        "Después de la prueba principal hay pruebas personalizadas opcionales para obtener resultados más "
        "detallados. Cada una dura unos 2-3 minutos y es totalmente opcional.",
        "Après le test principal, des tests personnalisés facultatifs offrent des résultats plus fins. Chacun dure "
        "environ 2 à 3 minutes et reste entièrement facultatif."],
    "results_panel_my_results": ["MY RESULTS", "МОИ РЕЗУЛЬТАТЫ", "マイ結果", "MEUS RESULTADOS", "MEINE ERGEBNISSE",
                                 "MIS RESULTADOS", "MES RÉSULTATS"],
    "results_panel_results_prefix": ["RESULTS: ", "РЕЗУЛЬТАТЫ: ", "結果: ", "RESULTADOS: ", "ERGEBNISSE: ",
                                     "RESULTADOS: ", "RÉSULTATS : "],
    "results_panel_to_onyr_button": ["Export Test", "Экспорт теста", "テストを書き出す", "Exportar teste",
                                     "Test exportieren", "Exportar prueba", "Exporter le test"],
    "results_panel_personalize_button": ["Personalize", "Персонализировать", "パーソナライズ", "Personalizar",
                                         "Personalisieren", "Personalizar", "Personnaliser"],
    "top_bar_audio_settings_button": ["Audio Settings", "Настройки звука", "オーディオ設定", "Configurações de áudio",
                                      "Audio-Einstellungen", "Ajustes de audio", "Réglages audio"],
    "audio_settings_title": ["Audio Settings", "Настройки звука", "オーディオ設定", "Configurações de áudio",
                             "Audio-Einstellungen", "Ajustes de audio", "Réglages audio"],
    "mute_audio_input": ["Mute Audio Input", "Отключить аудиовход", "オーディオ入力をミュート",
                         "Silenciar entrada de áudio", "Audioeingang stummschalten", "Silenciar entrada de audio",
                         "Couper l'entrée audio"],
    "top_nav_take_new_test": ["TAKE A NEW HEARING TEST", "ПРОЙТИ НОВЫЙ ТЕСТ СЛУХА", "新しい聴力テストを受ける",
                              "FAZER UM NOVO TESTE AUDITIVO", "NEUEN HÖRTEST MACHEN", "HACER UNA NUEVA PRUEBA",
                              "FAIRE UN NOUVEAU TEST"],
    "top_nav_take_new_test_compact": ["NEW HEARING TEST", "НОВЫЙ ТЕСТ", "新しいテスト", "NOVO TESTE", "NEUER TEST",
                                      "NUEVA PRUEBA", "NOUVEAU TEST"],
    "top_nav_return_home": ["RETURN HOME", "НА ГЛАВНУЮ", "ホームへ戻る", "VOLTAR AO INÍCIO", "ZUR STARTSEITE",
                            "VOLVER AL INICIO", "RETOUR À L'ACCUEIL"],
    "top_nav_test_anonymously": ["TEST ANONYMOUSLY", "ТЕСТ АНОНИМНО", "匿名でテスト", "TESTAR ANONIMAMENTE",
                                 "ANONYM TESTEN", "PRUEBA ANÓNIMA", "TESTER ANONYMEMENT"],
    "top_nav_information": ["1. INFORMATION", "1. ИНФОРМАЦИЯ", "1. 情報", "1. INFORMAÇÕES", "1. INFORMATION",
                            "1. INFORMACIÓN", "1. INFORMATIONS"],
    "top_nav_setup": ["2. SETUP", "2. НАСТРОЙКА", "2. セットアップ", "2. CONFIGURAÇÃO", "2. EINRICHTUNG",
                      "2. CONFIGURACIÓN", "2. CONFIGURATION"],
    "top_nav_test": ["3. TEST", "3. ТЕСТ", "3. テスト", "3. TESTE", "3. TEST", "3. PRUEBA", "3. TEST"],
    "top_nav_results": ["4. RESULTS", "4. РЕЗУЛЬТАТЫ", "4. 結果", "4. RESULTADOS", "4. ERGEBNISSE", "4. RESULTADOS",
                        "4. RÉSULTATS"],
    "top_nav_demonstration": ["5. PERSONALIZE", "5. ПЕРСОНАЛИЗАЦИЯ", "5. パーソナライズ", "5. PERSONALIZAR",
                              "5. PERSONALISIEREN", "5. PERSONALIZAR", "5. PERSONNALISER"],
    "combined_flow_back_to_home": ["Back to Home", "На главную", "ホームへ戻る", "Voltar ao início", "Zur Startseite",
                                   "Volver al inicio", "Retour à l'accueil"],
}

# The onboarding side panels: navigation column, audio help, pathway chooser, explainer, the
# hearing-test marketing tab and product overlay with its account top bar.
E = None  # no translation written: the English text is shown
ONBOARDING_ROWS = {
    "onboarding_nav_title": ["ONYR ONE"] * 7,
    "onboarding_nav_choose_path": ["Choose Your Path", "Выберите путь", "進め方を選ぶ", "Escolha seu caminho",
                                   "Wählen Sie Ihren Weg", "Elige tu camino", "Choisissez votre parcours"],
    "onboarding_nav_welcome_info": ["Welcome to ONYR ONE\n\nSelect how you'd like to get started with personalized audio.",
                                    "Добро пожаловать в ONYR ONE\n\nВыберите, как начать работу с персональным звуком.",
                                    "ONYR ONE へようこそ\n\nパーソナライズされたサウンドの始め方を選んでください。",
                                    "Bem-vindo ao ONYR ONE\n\nEscolha como quer começar com o áudio personalizado.",
                                    "Willkommen bei ONYR ONE\n\nWählen Sie, wie Sie mit personalisiertem Klang beginnen möchten.",
                                    "Bienvenido a ONYR ONE\n\nElige cómo quieres empezar con el audio personalizado.",
                                    "Bienvenue dans ONYR ONE\n\nChoisissez comment commencer avec un son personnalisé."],
    "onboarding_nav_phase_soundcheck_title": ["Sound Check", "Проверка звука", "サウンドチェック", "Teste de som",
                                              "Soundcheck", "Prueba de sonido", "Test du son"],
    "onboarding_nav_phase_soundcheck_info": [
        "Verify your audio is working correctly before the hearing test.\n\nPlay the demo track and adjust volume to the maximum level.",
        "Перед тестом слуха убедитесь, что звук работает.\n\nВключите демо-трек и выставьте громкость на максимум.",
        "聴力テストの前に、音声が正しく出ているか確認します。\n\nデモ曲を再生し、音量を最大にしてください。",
        "Verifique se o áudio funciona antes do teste auditivo.\n\nToque a faixa de demonstração e ajuste o volume ao máximo.",
        "Prüfen Sie vor dem Hörtest, ob der Ton richtig funktioniert.\n\nSpielen Sie den Demo-Titel ab und stellen Sie die Lautstärke auf Maximum.",
        "Comprueba que el audio funciona antes de la prueba auditiva.\n\nReproduce la pista de demostración y sube el volumen al máximo.",
        "Vérifiez que le son fonctionne avant le test auditif.\n\nLancez le morceau de démonstration et réglez le volume au maximum."],
    # The sound check panel.
    "soundcheck_header": ["Sound Check", "Проверка звука", "サウンドチェック", "Teste de som", "Soundcheck",
                          "Prueba de sonido", "Test du son"],
    "soundcheck_subtitle": ["Prepare for your personalized hearing test", "Подготовьтесь к персональному тесту слуха",
                            "パーソナライズされた聴力テストの準備をしましょう", "Prepare-se para o seu teste auditivo personalizado",
                            "Bereiten Sie sich auf Ihren persönlichen Hörtest vor",
                            "Prepárate para tu prueba auditiva personalizada", "Préparez-vous à votre test auditif personnalisé"],
    "soundcheck_prepare_title": ["PREPARE YOUR SETUP", "ПОДГОТОВЬТЕ ОБОРУДОВАНИЕ", "機器を準備する",
                                 "PREPARE SEU EQUIPAMENTO", "AUSRÜSTUNG VORBEREITEN", "PREPARA TU EQUIPO",
                                 "PRÉPAREZ VOTRE ÉQUIPEMENT"],
    "soundcheck_prepare_1": ["Turn computer volume to max", "Выставьте громкость компьютера на максимум",
                             "コンピューターの音量を最大にする", "Coloque o volume do computador no máximo",
                             "Computerlautstärke auf Maximum stellen", "Sube el volumen del ordenador al máximo",
                             "Réglez le volume de l'ordinateur au maximum"],
    "soundcheck_prepare_2": ["Turn headphone volume to max", "Выставьте громкость наушников на максимум",
                             "ヘッドホンの音量を最大にする", "Coloque o volume dos fones no máximo",
                             "Kopfhörerlautstärke auf Maximum stellen", "Sube el volumen de los auriculares al máximo",
                             "Réglez le volume du casque au maximum"],
    "soundcheck_prepare_3": ["Audio interface: start at 50-70%", "Аудиоинтерфейс: начните с 50–70 %",
                             "オーディオインターフェース：50〜70%から始める", "Interface de áudio: comece em 50-70%",
                             "Audio-Interface: bei 50–70 % beginnen", "Interfaz de audio: empieza entre el 50 y el 70 %",
                             "Interface audio : commencez à 50-70 %"],
    "soundcheck_confirm_title": ["CONFIRM AUDIO", "ПРОВЕРЬТЕ ЗВУК", "音声を確認する", "CONFIRME O ÁUDIO",
                                 "TON BESTÄTIGEN", "CONFIRMA EL AUDIO", "CONFIRMEZ LE SON"],
    "soundcheck_confirm_1": ["Can you hear the audio clearly?", "Звук слышен чётко?", "音声ははっきり聞こえますか？",
                             "Você ouve o áudio com clareza?", "Hören Sie den Ton deutlich?", "¿Oyes el audio con claridad?",
                             "Entendez-vous le son clairement ?"],
    "soundcheck_confirm_2": ["Audio plays in both ears?", "Звук слышен в обоих ушах?", "両耳から音声が聞こえますか？",
                             "O áudio toca nos dois ouvidos?", "Ist der Ton auf beiden Ohren?", "¿Suena en ambos oídos?",
                             "Le son est-il dans les deux oreilles ?"],
    "soundcheck_confirm_3": ["If yes, continue to the test", "Если да, переходите к тесту", "問題なければテストに進みます",
                             "Se sim, continue para o teste", "Wenn ja, weiter zum Test", "Si es así, continúa con la prueba",
                             "Si oui, passez au test"],
    "soundcheck_continue_button": ["CONTINUE TO TEST", "ПЕРЕЙТИ К ТЕСТУ", "テストに進む", "CONTINUAR PARA O TESTE",
                                   "WEITER ZUM TEST", "CONTINUAR A LA PRUEBA", "PASSER AU TEST"],
    "soundcheck_standalone_warning": [
        "When running the standalone application, you MUST select an input device with two or more inputs to receive a stereo output.",
        "В автономном приложении НЕОБХОДИМО выбрать устройство ввода с двумя или более входами, чтобы получить стереовыход.",
        "スタンドアロンアプリでは、ステレオ出力を得るために2つ以上の入力を持つ入力デバイスを必ず選択してください。",
        "No aplicativo independente, você DEVE selecionar um dispositivo de entrada com duas ou mais entradas para obter saída estéreo.",
        "In der eigenständigen Anwendung MÜSSEN Sie ein Eingabegerät mit zwei oder mehr Eingängen wählen, um eine Stereoausgabe zu erhalten.",
        "En la aplicación independiente DEBES seleccionar un dispositivo de entrada con dos o más entradas para obtener una salida estéreo.",
        "Dans l'application autonome, vous DEVEZ choisir un périphérique d'entrée à deux entrées ou plus pour obtenir une sortie stéréo."],
    "onboarding_nav_phase_setup_title": ["Setup", "Настройка", "セットアップ", "Configuração", "Einrichtung",
                                         "Configuración", "Configuration"],
    "onboarding_nav_phase_setup_info": ["Select your device and set the maximum volume level.",
                                        "Выберите устройство и установите максимальную громкость.",
                                        "デバイスを選び、音量を最大に設定してください。",
                                        "Selecione seu dispositivo e defina o volume máximo.",
                                        "Wählen Sie Ihr Gerät und stellen Sie die maximale Lautstärke ein.",
                                        "Selecciona tu dispositivo y ajusta el volumen máximo.",
                                        "Sélectionnez votre appareil et réglez le volume au maximum."],
    "onboarding_nav_phase_test_title": ["Hearing Test", "Тест слуха", "聴力テスト", "Teste auditivo", "Hörtest",
                                        "Prueba auditiva", "Test auditif"],
    "onboarding_nav_phase_test_info": [
        "Listen carefully and tap when you hear a tone.\n\nFocus on faint sounds at the edge of your hearing.",
        "Слушайте внимательно и нажимайте, когда услышите тон.\n\nСосредоточьтесь на тихих звуках на границе слышимости.",
        "よく聴いて、音が聞こえたらタップしてください。\n\n聞こえるか聞こえないかの小さな音に集中しましょう。",
        "Ouça com atenção e toque quando ouvir um tom.\n\nConcentre-se nos sons fracos no limite da sua audição.",
        "Hören Sie genau hin und tippen Sie, wenn Sie einen Ton hören.\n\nAchten Sie auf leise Töne an der Grenze Ihres Gehörs.",
        "Escucha con atención y toca cuando oigas un tono.\n\nConcéntrate en los sonidos débiles en el límite de tu audición.",
        "Écoutez attentivement et touchez quand vous entendez un son.\n\nConcentrez-vous sur les sons faibles à la limite de votre audition."],
    "onboarding_nav_phase_results_title": ["Your Results", "Ваши результаты", "結果", "Seus resultados",
                                           "Ihre Ergebnisse", "Tus resultados", "Vos résultats"],
    "onboarding_nav_phase_results_info": [
        "Here's what we learned about your hearing.\n\nTap continue to experience your personalized audio.",
        "Вот что мы узнали о вашем слухе.\n\nНажмите «Продолжить», чтобы услышать персональный звук.",
        "あなたの聴力について分かったことです。\n\n続行をタップして、パーソナライズされたサウンドを体験しましょう。",
        "Veja o que descobrimos sobre sua audição.\n\nToque em continuar para ouvir seu áudio personalizado.",
        "Das haben wir über Ihr Gehör erfahren.\n\nTippen Sie auf Weiter, um Ihren personalisierten Klang zu erleben.",
        "Esto es lo que hemos aprendido de tu audición.\n\nToca continuar para escuchar tu audio personalizado.",
        "Voici ce que nous avons appris sur votre audition.\n\nTouchez Continuer pour découvrir votre son personnalisé."],
    "onboarding_nav_phase_demo_title": ["Experience It", "Послушайте", "体験する", "Experimente", "Erleben Sie es",
                                        "Experiméntalo", "Découvrez-le"],
    "onboarding_nav_phase_demo_info": [
        "Hear your personalized audio profile in action.\n\nToggle A/B to compare, then fine-tune with AI.",
        "Послушайте свой персональный звуковой профиль в действии.\n\nПереключайте A/B для сравнения, затем донастройте с ИИ.",
        "パーソナライズされたサウンドを実際に聴いてみましょう。\n\nA/Bを切り替えて比べ、AIで微調整します。",
        "Ouça seu perfil de áudio personalizado em ação.\n\nAlterne A/B para comparar e ajuste com a IA.",
        "Hören Sie Ihr persönliches Klangprofil in Aktion.\n\nVergleichen Sie mit A/B und verfeinern Sie mit KI.",
        "Escucha tu perfil de audio personalizado en acción.\n\nAlterna A/B para comparar y ajústalo con IA.",
        "Écoutez votre profil sonore personnalisé en action.\n\nBasculez A/B pour comparer, puis affinez avec l'IA."],
    "onboarding_nav_phase_choice_title": ["What's Next?", "Что дальше?", "次は？", "E agora?", "Wie geht es weiter?",
                                          "¿Y ahora?", "Et ensuite ?"],
    "onboarding_nav_phase_choice_info": ["You've heard the difference.\n\nChoose how to continue.",
                                         "Вы услышали разницу.\n\nВыберите, как продолжить.",
                                         "違いを聴いていただけました。\n\n続け方を選んでください。",
                                         "Você ouviu a diferença.\n\nEscolha como continuar.",
                                         "Sie haben den Unterschied gehört.\n\nWählen Sie, wie es weitergeht.",
                                         "Has oído la diferencia.\n\nElige cómo continuar.",
                                         "Vous avez entendu la différence.\n\nChoisissez comment continuer."],
    "onboarding_nav_phase_explorer_title": ["How It Works", "Как это работает", "仕組み", "Como funciona",
                                            "So funktioniert es", "Cómo funciona", "Comment ça marche"],
    "onboarding_nav_phase_explorer_info": [
        "We personalize audio based on your unique hearing.\n\nExplore the plugin now and come back anytime to complete your hearing test.",
        E, E, E, E, E, E],
    "onboarding_nav_phase_complete_title": ["All Done!", "Готово!", "完了！", "Tudo pronto!", "Fertig!", "¡Listo!",
                                            "Terminé !"],
    "onboarding_nav_phase_complete_info": [
        "Your personalized audio profile is ready.\n\nOpen the full plugin to explore all features.",
        "Ваш персональный звуковой профиль готов.\n\nОткройте полную версию плагина, чтобы изучить все функции.",
        "パーソナライズされたサウンドプロファイルの準備ができました。\n\nすべての機能はフル版プラグインでご覧ください。",
        "Seu perfil de áudio personalizado está pronto.\n\nAbra o plugin completo para explorar todos os recursos.",
        "Ihr persönliches Klangprofil ist fertig.\n\nÖffnen Sie das vollständige Plugin, um alle Funktionen zu entdecken.",
        "Tu perfil de audio personalizado está listo.\n\nAbre el plugin completo para explorar todas las funciones.",
        "Votre profil sonore personnalisé est prêt.\n\nOuvrez le plugin complet pour découvrir toutes les fonctions."],
    "onboarding_nav_pathway_accuracy": ["Full Accuracy", "Максимальная точность", "高精度", "Precisão total",
                                        "Volle Genauigkeit", "Máxima precisión", "Précision maximale"],
    "onboarding_nav_pathway_quick": ["Quick Start", "Быстрый старт", "クイックスタート", "Início rápido", "Schnellstart",
                                     "Inicio rápido", "Démarrage rapide"],
    "onboarding_nav_pathway_explorer": ["Explorer Mode", "Режим обзора", "エクスプローラーモード", "Modo explorador",
                                        "Entdeckermodus", "Modo explorador", "Mode découverte"],
    "onboarding_nav_pathway_imported": ["Your Hearing Test", "Ваш тест слуха", "あなたの聴力テスト", "Seu teste auditivo",
                                        "Ihr Hörtest", "Tu prueba auditiva", "Votre test auditif"],
    "onboarding_nav_audio_help": ["Audio Help", "Помощь по звуку", "オーディオヘルプ", "Ajuda de áudio", "Audio-Hilfe",
                                  "Ayuda de audio", "Aide audio"],
    "tessaly_nav_return_home": ["Return Home", "На главную", "ホームに戻る", "Voltar ao início", "Zur Startseite",
                                "Volver al inicio", "Retour à l'accueil"],
    "tessaly_nav_learn_more": ["Learn More", "Подробнее", "詳しく見る", "Saiba mais", "Mehr erfahren", "Más información",
                               "En savoir plus"],
    "tessaly_nav_account": ["Account", "Аккаунт", "アカウント", "Conta", "Konto", "Cuenta", "Compte"],
    "tooltip_verticaltabbar_manual": ["User Manual", "Руководство пользователя", "ユーザーマニュアル", "Manual do usuário",
                                      "Benutzerhandbuch", "Manual de usuario", "Manuel d'utilisation"],
    "top_bar_audio_settings_button": ["Audio Settings", "Настройки звука", "オーディオ設定", "Configurações de áudio",
                                      "Audio-Einstellungen", "Ajustes de audio", "Réglages audio"],
    "mute_input_indicator": ["Mute", "Без звука", "ミュート", "Mudo", "Stumm", "Silencio", "Muet"],
    "audio_help_close_button": ["CLOSE", "ЗАКРЫТЬ", "閉じる", "FECHAR", "SCHLIESSEN", "CERRAR", "FERMER"],
    "audio_help_standalone_title": ["Standalone Application", "Отдельное приложение", "スタンドアロンアプリ",
                                    "Aplicativo independente", "Eigenständige Anwendung", "Aplicación independiente",
                                    "Application autonome"],
    "audio_help_daw_title": ["DAW / Host Environment", "DAW / хост-среда", "DAW / ホスト環境", "DAW / ambiente host",
                             "DAW / Host-Umgebung", "DAW / entorno anfitrión", "DAW / environnement hôte"],
    "audio_help_volume_title": ["Volume Settings", "Настройки громкости", "音量設定", "Configurações de volume",
                                "Lautstärke-Einstellungen", "Ajustes de volumen", "Réglages du volume"],
    "audio_help_standalone_content": [
        "1. Connect your headphones/speakers to your computer. For Bluetooth, sync first.\n\n"
        "2. Use the Audio Settings button above to open the Audio Settings Menu.\n\n"
        "3. Set INPUT to any stereo input device (ONYR-Audio-VAD on Mac is included).\n\n"
        "4. Set OUTPUT to your connected headphones or speakers.\n\n"
        "5. Set Sample Rate to 48kHz if available.\n\n"
        "6. Set Buffer Size to ~512.\n\n"
        "7. Use Test button to verify audio connectivity.\n\n"
        "8. Close the panel and continue.\n\n"
        "Advanced: Ensure sample rates match across the app, your computer, and drivers.", E, E, E, E, E, E],
    "audio_help_daw_content": [
        "1. Connect your headphones/speakers before launching your DAW.\n\n"
        "2. Open your DAW's audio/preferences settings.\n\n"
        "3. Select the correct audio interface or built-in output.\n\n"
        "4. Set Sample Rate to 48kHz for best compatibility.\n\n"
        "5. Set Buffer Size to 256-512 for low latency.\n\n"
        "6. Load ONYR ONE as a plugin on your master bus or monitoring chain.\n\n"
        "7. Play audio through the DAW to verify signal flow.\n\n"
        "Advanced: Route audio through the plugin's sidechain input if available.", E, E, E, E, E, E],
    "audio_help_volume_content": [
        "For accurate hearing tests and calibration:\n\n"
        "1. Set your COMPUTER output volume to MAXIMUM.\n\n"
        "2. Set any BLUETOOTH headphone volume to MAXIMUM.\n\n"
        "3. Set your audio INTERFACE to 50-70% maximum volume.\n\n"
        "We target 112dB output capability - approximately as loud as earbuds at full volume.\n\n"
        "The plugin's OUTPUT knob controls your listening level safely from there.", E, E, E, E, E, E],
    "pathway_header": ["Tessaly Hearing Tests", "Тесты слуха Tessaly", "Tessaly 聴力テスト", "Testes auditivos Tessaly",
                       "Tessaly Hörtests", "Pruebas auditivas Tessaly", "Tests auditifs Tessaly"],
    "pathway_subtitle": ["Continue to your hearing-test home to start, resume, or review a test.", E, E, E, E, E, E],
    "ty_pathway_fallback_subtitle": [
        "Continue to your hearing-test home to start, resume, or review a test.",
        "Перейдите на главную тестов слуха, чтобы начать, продолжить или просмотреть тест.",
        "聴力テストのホームに進み、テストの開始・再開・確認を行います。",
        "Continue para o início dos testes auditivos para iniciar, retomar ou revisar um teste.",
        "Weiter zur Hörtest-Startseite, um einen Test zu beginnen, fortzusetzen oder anzusehen.",
        "Continúa al inicio de las pruebas auditivas para empezar, reanudar o revisar una prueba.",
        "Continuez vers l'accueil des tests auditifs pour commencer, reprendre ou consulter un test."],
    "ty_pathway_continue_home": ["CONTINUE", "ПРОДОЛЖИТЬ", "続ける", "CONTINUAR", "WEITER", "CONTINUAR", "CONTINUER"],
    "pathway_anonymous_label": ["Test Anonymously (offline)", "Анонимный тест (офлайн)", "匿名でテスト（オフライン）",
                                "Testar anonimamente (offline)", "Anonym testen (offline)", "Prueba anónima (sin conexión)",
                                "Tester anonymement (hors ligne)"],
    "pathway_signin_prompt": ["Sign in to save your results", "Войдите, чтобы сохранить результаты",
                              "結果を保存するにはサインインしてください", "Entre para salvar seus resultados",
                              "Melden Sie sich an, um Ihre Ergebnisse zu speichern",
                              "Inicia sesión para guardar tus resultados", "Connectez-vous pour enregistrer vos résultats"],
    "pathway_signin_button": ["SIGN IN TO TEST", "ВОЙТИ ДЛЯ ТЕСТА", "サインインしてテスト", "ENTRAR PARA TESTAR",
                              "ZUM TESTEN ANMELDEN", "INICIAR SESIÓN PARA PROBAR", "SE CONNECTER POUR TESTER"],
    "pathway_signin_required_title": ["Sign In Required", "Требуется вход", "サインインが必要です", "Login necessário",
                                      "Anmeldung erforderlich", "Inicio de sesión necesario", "Connexion requise"],
    "pathway_signin_required_message": [
        "Please sign in to continue, or enable 'Test Anonymously (offline)' below and try again.", E, E, E, E, E, E],
    "pathway_session_expired_title": ["Session Expired", "Сеанс истёк", "セッションの有効期限が切れました", "Sessão expirada",
                                      "Sitzung abgelaufen", "Sesión caducada", "Session expirée"],
    "pathway_session_expired_message": [
        "Your session has expired. Please sign in again.", "Срок действия сеанса истёк. Войдите снова.",
        "セッションの有効期限が切れました。もう一度サインインしてください。", "Sua sessão expirou. Entre novamente.",
        "Ihre Sitzung ist abgelaufen. Bitte melden Sie sich erneut an.",
        "Tu sesión ha caducado. Vuelve a iniciar sesión.", "Votre session a expiré. Veuillez vous reconnecter."],
    "settings_colour_theme_label": ["Colour theme", "Цветовая тема", "カラーテーマ", "Tema de cores", "Farbschema",
                                    "Tema de color", "Thème de couleurs"],
    "settings_colour_theme_button": ["EDIT COLOURS", "ИЗМЕНИТЬ ЦВЕТА", "カラーを編集", "EDITAR CORES", "FARBEN BEARBEITEN",
                                     "EDITAR COLORES", "MODIFIER LES COULEURS"],
    "deeplink_ready_title": ["Headphone ready", "Наушники готовы", "ヘッドホンの準備ができました", "Fone pronto",
                             "Kopfhörer bereit", "Auriculares listos", "Casque prêt"],
    "deeplink_ready_message": [
        "The headphone from your account is ready. New Hearing Test will use it.",
        "Наушники из вашей учётной записи готовы. Новый тест слуха будет использовать их.",
        "アカウントのヘッドホンの準備ができました。新しい聴力テストで使用されます。",
        "O fone da sua conta está pronto. O Novo Teste Auditivo vai usá-lo.",
        "Der Kopfhörer aus Ihrem Konto ist bereit. Der neue Hörtest verwendet ihn.",
        "Los auriculares de tu cuenta están listos. La nueva prueba de audición los usará.",
        "Le casque de votre compte est prêt. Le nouveau test auditif l'utilisera."],
    "explorer_welcome_title": ["Welcome to ONYR ONE", "Добро пожаловать в ONYR ONE", "ONYR ONE へようこそ",
                               "Bem-vindo ao ONYR ONE", "Willkommen bei ONYR ONE", "Bienvenido a ONYR ONE",
                               "Bienvenue dans ONYR ONE"],
    "explorer_welcome_subtitle": ["Here's what we do to make your music sound better",
                                  "Вот что мы делаем, чтобы ваша музыка звучала лучше",
                                  "音楽をもっと良い音にするためにしていること",
                                  "Veja o que fazemos para sua música soar melhor",
                                  "So lassen wir Ihre Musik besser klingen",
                                  "Esto es lo que hacemos para que tu música suene mejor",
                                  "Voici comment nous améliorons le son de votre musique"],
    "explorer_import_subtitle": ["Your sound is built from the hearing test you brought",
                                 "Ваш звук построен на основе вашего теста слуха",
                                 "お持ちの聴力テストからサウンドを作ります",
                                 "Seu som é criado a partir do teste auditivo que você trouxe",
                                 "Ihr Klang entsteht aus dem mitgebrachten Hörtest",
                                 "Tu sonido se crea a partir de la prueba auditiva que trajiste",
                                 "Votre son est construit à partir du test auditif que vous avez apporté"],
    "explorer_feature1_title": ["Personalized to Your Hearing", "Под ваш слух", "あなたの聴力に合わせて",
                                "Personalizado para sua audição", "Auf Ihr Gehör abgestimmt",
                                "Personalizado para tu audición", "Adapté à votre audition"],
    "explorer_feature1_desc": ["We measure how you hear at different frequencies",
                               "Мы измеряем, как вы слышите на разных частотах",
                               "周波数ごとの聞こえ方を測定します",
                               "Medimos como você ouve em diferentes frequências",
                               "Wir messen, wie Sie verschiedene Frequenzen hören",
                               "Medimos cómo oyes en distintas frecuencias",
                               "Nous mesurons votre audition à différentes fréquences"],
    "explorer_feature2_title": ["AI-Powered Presets", "Пресеты на основе ИИ", "AI プリセット", "Presets com IA",
                                "KI-Presets", "Presets con IA", "Préréglages par IA"],
    "explorer_feature2_desc": ["Tell our AI what you like and we'll craft your perfect sound", E, E, E, E, E, E],
    "explorer_feature3_title": ["Personalize Anytime", "Настройте в любой момент", "いつでもパーソナライズ",
                                "Personalize a qualquer momento", "Jederzeit personalisieren",
                                "Personaliza cuando quieras", "Personnalisez à tout moment"],
    "explorer_feature3_desc": ["Take the hearing test later for a fully customized experience", E, E, E, E, E, E],
    "explorer_import_feature1_title": ["Built From Your Hearing Test", "На основе вашего теста слуха",
                                       "あなたの聴力テストから", "Criado a partir do seu teste auditivo",
                                       "Aus Ihrem Hörtest erstellt", "Creado a partir de tu prueba auditiva",
                                       "Construit à partir de votre test auditif"],
    "explorer_import_feature1_desc": ["Your imported results are now your hearing profile", E, E, E, E, E, E],
    "explorer_import_feature3_title": ["Highest Pitches Are Estimated", "Самые высокие частоты оценены",
                                       "最も高い音は推定値です", "Os tons mais agudos são estimados",
                                       "Die höchsten Töne sind geschätzt", "Los tonos más agudos son estimados",
                                       "Les fréquences les plus aiguës sont estimées"],
    "explorer_import_feature3_desc": ["Take the Tessaly hearing test any time to measure them", E, E, E, E, E, E],
    "explorer_mode_title": ["Pick Your Workflow", "Выберите режим работы", "使い方を選ぶ", "Escolha seu fluxo de trabalho",
                            "Wählen Sie Ihren Arbeitsablauf", "Elige tu flujo de trabajo", "Choisissez votre façon de travailler"],
    "explorer_essentials_desc": ["Just the essentials of your hearing correction.\nPerfect for everyday listening.",
                                 E, E, E, E, E, E],
    "explorer_advanced_desc": [
        "Full access to every parameter for complete tuning control. For audio professionals and power users.",
        E, E, E, E, E, E],
    "explorer_essentials_button": ["ESSENTIALS", "ОСНОВНОЕ", "エッセンシャル", "ESSENCIAL", "ESSENZIELL", "ESENCIAL",
                                   "ESSENTIEL"],
    "explorer_advanced_button": ["ADVANCED", "РАСШИРЕННЫЙ", "アドバンス", "AVANÇADO", "ERWEITERT", "AVANZADO", "AVANCÉ"],
    "ty_marketing_title": ["Use Your Hearing Profile", "Используйте свой профиль слуха", "聴力プロファイルを活用",
                           "Use seu perfil auditivo", "Nutzen Sie Ihr Hörprofil", "Usa tu perfil auditivo",
                           "Utilisez votre profil auditif"],
    "ty_marketing_title_accent": ["With ONYR ONE.", "С ONYR ONE.", "ONYR ONE で。", "Com o ONYR ONE.", "Mit ONYR ONE.",
                                  "Con ONYR ONE.", "Avec ONYR ONE."],
    "ty_marketing_intro": [
        "Tessaly measured your hearing. ONYR ONE can use that result for personalized listening across the devices you already use.",
        E, E, E, E, E, E],
    "ty_marketing_subtitle": ["Personalized listening based on the test you just completed", E, E, E, E, E, E],
    "ty_marketing_description": [
        "ONYR ONE applies your hearing profile while you listen so music can sound clearer, more balanced, and more natural.",
        E, E, E, E, E, E],
    "ty_marketing_steps_heading": ["Use your results in ONYR ONE:", "Используйте результаты в ONYR ONE:",
                                   "ONYR ONE で結果を使う:", "Use seus resultados no ONYR ONE:",
                                   "So nutzen Sie Ihre Ergebnisse in ONYR ONE:", "Usa tus resultados en ONYR ONE:",
                                   "Utilisez vos résultats dans ONYR ONE :"],
    "ty_marketing_step_1": ["Choose your platform below", "Выберите платформу ниже", "下でプラットフォームを選ぶ",
                            "Escolha sua plataforma abaixo", "Wählen Sie unten Ihre Plattform",
                            "Elige tu plataforma abajo", "Choisissez votre plateforme ci-dessous"],
    "ty_marketing_step_2": ["Sign in with your Corvane account", "Войдите с аккаунтом Corvane",
                            "Corvane アカウントでサインイン", "Entre com sua conta Corvane",
                            "Melden Sie sich mit Ihrem Corvane-Konto an", "Inicia sesión con tu cuenta Corvane",
                            "Connectez-vous avec votre compte Corvane"],
    "ty_marketing_step_3": ["Start listening with your hearing profile", "Слушайте со своим профилем слуха",
                            "聴力プロファイルで聴き始める", "Comece a ouvir com seu perfil auditivo",
                            "Hören Sie mit Ihrem Hörprofil", "Empieza a escuchar con tu perfil auditivo",
                            "Écoutez avec votre profil auditif"],
    "ty_marketing_setup_title": ["NEXT STEP", "СЛЕДУЮЩИЙ ШАГ", "次のステップ", "PRÓXIMO PASSO", "NÄCHSTER SCHRITT",
                                 "SIGUIENTE PASO", "ÉTAPE SUIVANTE"],
    "ty_marketing_setup_summary": [
        "Choose iPhone, Android, Mac, or Windows below to continue with ONYR ONE on the devices you use most.",
        E, E, E, E, E, E],
    "ty_marketing_ai_title": ["About ONYR ONE", "Об ONYR ONE", "ONYR ONE について", "Sobre o ONYR ONE", "Über ONYR ONE",
                              "Acerca de ONYR ONE", "À propos d'ONYR ONE"],
    "ty_marketing_ai_body": [
        "ONYR ONE brings your Tessaly hearing profile into your listening ecosystem across mobile and desktop.",
        E, E, E, E, E, E],
    "ty_marketing_download_heading": ["DOWNLOAD ONYR ONE", "СКАЧАТЬ ONYR ONE", "ONYR ONE をダウンロード",
                                      "BAIXAR ONYR ONE", "ONYR ONE HERUNTERLADEN", "DESCARGAR ONYR ONE",
                                      "TÉLÉCHARGER ONYR ONE"],
    "ty_tab_hearing_tests": ["Hearing tests", "Тесты слуха", "聴力テスト", "Testes auditivos", "Hörtests", "Pruebas auditivas",
                             "Tests auditifs"],
    "ty_tab_marketing": ["Learn more", "Подробнее", "詳しく見る", "Saiba mais", "Mehr erfahren", "Más información",
                         "En savoir plus"],
    "account_topbar_btn_settings": ["Settings", "Настройки", "設定", "Configurações", "Einstellungen", "Ajustes",
                                    "Réglages"],
    "tooltip_account_topbar_account": ["Your account", "Ваш аккаунт", "あなたのアカウント", "Sua conta", "Ihr Konto",
                                       "Tu cuenta", "Votre compte"],
    "inbox_pill_tooltip": ["{count} unread in your inbox", "Непрочитанных во входящих: {count}",
                           "受信トレイの未読: {count}", "{count} não lidas na caixa de entrada",
                           "{count} ungelesen im Posteingang", "{count} sin leer en tu bandeja",
                           "{count} non lus dans votre boîte"],
}
# Every language holds every key: where no translation is written yet, the English text.
for _texts in ONBOARDING_ROWS.values():
    for _i in range(1, 7):
        if _texts[_i] is None:
            _texts[_i] = _texts[0]
# Keys that show the same text as another key.
ONBOARDING_ROWS["onboarding_nav_phase_pathway_info"] = ONBOARDING_ROWS["onboarding_nav_welcome_info"]
ONBOARDING_ROWS["onboarding_nav_phase_pathway_title"] = ONBOARDING_ROWS["onboarding_nav_choose_path"]
ONBOARDING_ROWS["ty_pathway_fallback_header"] = ONBOARDING_ROWS["pathway_header"]
ONBOARDING_ROWS["ty_marketing_home_button"] = ONBOARDING_ROWS["tessaly_nav_return_home"]
ONBOARDING_ROWS["ty_tab_account"] = ONBOARDING_ROWS["tessaly_nav_account"]
ONBOARDING_ROWS["account_topbar_btn_account"] = ONBOARDING_ROWS["tessaly_nav_account"]
ONBOARDING_ROWS["tooltip_account_topbar_settings"] = ONBOARDING_ROWS["account_topbar_btn_settings"]

LANG_NAMES = ["English", "Russian", "Japanese", "Portuguese", "German", "Spanish", "French"]


# The onboarding A/B demonstration: steps, cards, the personal preset and the borrowed profile.
DEMONSTRATION_ROWS = {
    "demo_intro_title_hearing_test": ["Hear What Your Results Can Do", "Услышьте, на что способны ваши результаты", "結果がもたらす違いを聴いてみましょう", "Ouça o que seus resultados podem fazer", "Hören Sie, was Ihre Ergebnisse bewirken", "Escucha lo que tus resultados pueden hacer", "Écoutez ce que vos résultats peuvent faire"],
    "demo_welcome_desc": ["Listen to the difference your personalized profile makes", "Послушайте, что меняет ваш персональный профиль", "パーソナライズされたプロファイルの違いを聴いてください", "Ouça a diferença que seu perfil personalizado faz", "Hören Sie den Unterschied, den Ihr persönliches Profil macht", "Escucha la diferencia que marca tu perfil personalizado", "Écoutez la différence que fait votre profil personnalisé"],
    "demo_intro_body_hearing_test": ["Before you leave, take two minutes to hear what your hearing profile can do. ONYR ONE can personalize music with the headphones or speakers you are using now, no new hardware required.", "Прежде чем уйти, уделите две минуты, чтобы услышать, на что способен ваш профиль слуха. ONYR ONE персонализирует музыку в тех наушниках или колонках, которые вы используете сейчас, — новое оборудование не нужно.", "終了する前に2分だけ、聴力プロファイルがもたらす違いを聴いてみてください。ONYR ONEは今お使いのヘッドホンやスピーカーで音楽をパーソナライズします。新しい機器は必要ありません。", "Antes de sair, reserve dois minutos para ouvir o que seu perfil auditivo pode fazer. O ONYR ONE personaliza a música nos fones ou alto-falantes que você usa agora, sem precisar de novo hardware.", "Bevor Sie gehen, nehmen Sie sich zwei Minuten, um zu hören, was Ihr Hörprofil bewirkt. ONYR ONE personalisiert Musik mit den Kopfhörern oder Lautsprechern, die Sie gerade nutzen – ganz ohne neue Hardware.", "Antes de irte, tómate dos minutos para escuchar lo que puede hacer tu perfil auditivo. ONYR ONE personaliza la música con los auriculares o altavoces que usas ahora, sin hardware nuevo.", "Avant de partir, prenez deux minutes pour écouter ce que votre profil auditif peut faire. ONYR ONE personnalise la musique avec le casque ou les enceintes que vous utilisez, sans nouveau matériel."],
    "demo_intro_listen_hearing_test": ["Play the demo track or load one song you know well", "Включите демо-трек или загрузите хорошо знакомую песню", "デモトラックを再生するか、よく知っている曲を読み込みます", "Toque a faixa demo ou carregue uma música que você conhece bem", "Spielen Sie den Demo-Track ab oder laden Sie einen Song, den Sie gut kennen", "Reproduce la pista demo o carga una canción que conozcas bien", "Écoutez la piste démo ou chargez un morceau que vous connaissez bien"],
    "demo_intro_compare_hearing_test": ["Compare original audio with hearing-corrected sound", "Сравните исходный звук со звуком с коррекцией слуха", "オリジナル音声と聴力補正後の音を比較します", "Compare o áudio original com o som corrigido para sua audição", "Vergleichen Sie den Originalklang mit dem hörkorrigierten Klang", "Compara el audio original con el sonido corregido para tu audición", "Comparez l’audio original au son corrigé pour votre audition"],
    "demo_intro_personalize_hearing_test": ["Use the assistant to personalize the corrected sound", "Настройте скорректированный звук с помощью ассистента", "アシスタントで補正後の音をパーソナライズします", "Use o assistente para personalizar o som corrigido", "Nutzen Sie den Assistenten, um den korrigierten Klang anzupassen", "Usa el asistente para personalizar el sonido corregido", "Utilisez l’assistant pour personnaliser le son corrigé"],
    "demo_step1_title": ["Step 1: Listen & Compare", "Шаг 1: слушайте и сравнивайте", "ステップ1：聴いて比較", "Passo 1: ouça e compare", "Schritt 1: Hören & Vergleichen", "Paso 1: escucha y compara", "Étape 1 : écoutez et comparez"],
    "demo_getting_started": ["Getting started", "Начало", "はじめに", "Começando", "Erste Schritte", "Primeros pasos", "Premiers pas"],
    "demo_ready_play": ["Ready to play", "Готово к воспроизведению", "再生準備完了", "Pronto para tocar", "Bereit zum Abspielen", "Listo para reproducir", "Prêt à jouer"],
    "demo_ai_ready": ["AI ready", "ИИ готов", "AI準備完了", "IA pronta", "KI bereit", "IA lista", "IA prête"],
    "demo_personalized_audio": ["PERSONALIZED AUDIO", "ПЕРСОНАЛЬНЫЙ ЗВУК", "パーソナライズ音声", "ÁUDIO PERSONALIZADO", "PERSONALISIERTER KLANG", "AUDIO PERSONALIZADO", "AUDIO PERSONNALISÉ"],
    "demo_original_audio": ["ORIGINAL AUDIO", "ОРИГИНАЛЬНЫЙ ЗВУК", "オリジナル音声", "ÁUDIO ORIGINAL", "ORIGINALKLANG", "AUDIO ORIGINAL", "AUDIO ORIGINAL"],
    "demo_toggle_hint": ["Click to toggle between original and personalized audio", "Нажмите, чтобы переключаться между оригинальным и персональным звуком", "クリックしてオリジナルとパーソナライズ音声を切り替え", "Clique para alternar entre o áudio original e o personalizado", "Klicken Sie, um zwischen Original- und personalisiertem Klang zu wechseln", "Haz clic para alternar entre el audio original y el personalizado", "Cliquez pour basculer entre l’audio original et personnalisé"],
    "demo_profile_label": ["Profile", "Профиль", "プロファイル", "Perfil", "Profil", "Perfil", "Profil"],
    "demo_hearing_based": ["Hearing-based", "По слуху", "聴力ベース", "Baseado na audição", "Gehörbasiert", "Basado en la audición", "Basé sur l’audition"],
    "demo_correction_label": ["Correction", "Коррекция", "補正", "Correção", "Korrektur", "Corrección", "Correction"],
    "demo_character_label": ["Character", "Характер", "キャラクター", "Caráter", "Charakter", "Carácter", "Caractère"],
    "demo_natural": ["Natural", "Естественный", "ナチュラル", "Natural", "Natürlich", "Natural", "Naturel"],
    "demo_ai_welcome": ["Hi! I'll help you hear the difference your hearing profile makes.", "Привет! Я помогу вам услышать, что меняет ваш профиль слуха.", "こんにちは！聴力プロファイルがもたらす違いを聴くお手伝いをします。", "Olá! Vou ajudar você a ouvir a diferença que seu perfil auditivo faz.", "Hallo! Ich helfe Ihnen, den Unterschied Ihres Hörprofils zu hören.", "¡Hola! Te ayudaré a escuchar la diferencia que marca tu perfil auditivo.", "Bonjour ! Je vais vous aider à entendre la différence de votre profil auditif."],
    "demo_type_response": ["Type your response...", "Введите ответ...", "返信を入力...", "Digite sua resposta...", "Antwort eingeben...", "Escribe tu respuesta...", "Tapez votre réponse..."],
    "demo_send_button": ["Send", "Отправить", "送信", "Enviar", "Senden", "Enviar", "Envoyer"],
    "demo_not_quite": ["Not quite", "Не совсем", "いまひとつ", "Não exatamente", "Nicht ganz", "No del todo", "Pas vraiment"],
    "demo_its_okay": ["It's okay", "Нормально", "まあまあ", "Está ok", "Ganz okay", "Está bien", "Ça va"],
    "demo_great": ["Great!", "Отлично!", "最高！", "Ótimo!", "Super!", "¡Genial!", "Super !"],
    "demo_how_sound": ["How does it sound?", "Как звучит?", "聴こえ方はどうですか？", "Como está o som?", "Wie klingt es?", "¿Cómo suena?", "Comment ça sonne ?"],
    "demo_ai_assistant": ["AI Preset Assistant", "ИИ-помощник пресетов", "AIプリセットアシスタント", "Assistente de presets IA", "KI-Preset-Assistent", "Asistente de presets IA", "Assistant de préréglages IA"],
    "demo_collapsed_listen_compare": ["LISTEN & COMPARE", "СЛУШАЙТЕ И СРАВНИВАЙТЕ", "聴いて比較", "OUÇA E COMPARE", "HÖREN & VERGLEICHEN", "ESCUCHA Y COMPARA", "ÉCOUTEZ ET COMPAREZ"],
    "demo_processing": ["Processing", "Обработка", "処理中", "Processando", "Verarbeitung", "Procesando", "Traitement"],
    "demo_preset_ready": ["Preset ready: ", "Пресет готов: ", "プリセット準備完了：", "Preset pronto: ", "Preset bereit: ", "Preset listo: ", "Préréglage prêt : "],
    "demo_generation_failed": ["Generation failed", "Ошибка создания", "生成に失敗しました", "Falha na geração", "Erstellung fehlgeschlagen", "Error de generación", "Échec de la génération"],
    "demo_error_status": ["Error", "Ошибка", "エラー", "Erro", "Fehler", "Error", "Erreur"],
    "demo_source_label": ["Source", "Источник", "ソース", "Fonte", "Quelle", "Fuente", "Source"],
    "demo_vezi_rozoza": ["Vezi Rozoza", "Vezi Rozoza", "Vezi Rozoza", "Vezi Rozoza", "Vezi Rozoza", "Vezi Rozoza", "Vezi Rozoza"],
    "demo_test_points": ["Test Points", "Точки теста", "測定点", "Pontos do teste", "Testpunkte", "Puntos de prueba", "Points de test"],
    "demo_avg_loss": ["Avg Loss", "Сред. потеря", "平均損失", "Perda média", "Mittl. Verlust", "Pérdida media", "Perte moy."],
    "demo_max_loss": ["Max Loss", "Макс. потеря", "最大損失", "Perda máx.", "Max. Verlust", "Pérdida máx.", "Perte max."],
    "demo_category": ["Category", "Категория", "カテゴリー", "Categoria", "Kategorie", "Categoría", "Catégorie"],
    "demo_drive": ["Drive", "Драйв", "ドライブ", "Drive", "Drive", "Drive", "Drive"],
    "demo_freq_range": ["Freq Range", "Диапазон частот", "周波数範囲", "Faixa de freq.", "Frequenzbereich", "Rango de frec.", "Plage de fréq."],
    "demo_select_age": ["Borrow a profile", "Возьмите профиль", "プロファイルを借りる", "Use um perfil emprestado", "Profil ausleihen", "Usa un perfil prestado", "Emprunter un profil"],
    "demo_select_age_title": ["Borrow a Reference Profile", "Эталонный профиль", "参照プロファイルを借りる", "Usar um perfil de referência", "Referenzprofil ausleihen", "Usar un perfil de referencia", "Emprunter un profil de référence"],
    "demo_select_age_message": ["No completed hearing test was found.\nEnter your age to borrow a reference hearing profile.\nA hearing test gives you personalized results.", "Завершённый тест слуха не найден.\nВведите возраст, чтобы взять эталонный профиль слуха.\nТест слуха даёт персональные результаты.", "完了した聴力テストが見つかりません。\n年齢を入力すると参照用の聴力プロファイルを借りられます。\n聴力テストを受けるとあなた専用の結果が得られます。", "Nenhum teste auditivo concluído foi encontrado.\nInforme sua idade para usar um perfil auditivo de referência.\nUm teste auditivo traz resultados personalizados.", "Es wurde kein abgeschlossener Hörtest gefunden.\nGeben Sie Ihr Alter ein, um ein Referenz-Hörprofil auszuleihen.\nEin Hörtest liefert persönliche Ergebnisse.", "No se encontró ninguna prueba auditiva completada.\nIntroduce tu edad para usar un perfil auditivo de referencia.\nUna prueba auditiva te da resultados personalizados.", "Aucun test auditif terminé n’a été trouvé.\nSaisissez votre âge pour emprunter un profil auditif de référence.\nUn test auditif donne des résultats personnalisés."],
    "demo_continue": ["Continue", "Продолжить", "続ける", "Continuar", "Weiter", "Continuar", "Continuer"],
    "demo_cancel": ["Cancel", "Отмена", "キャンセル", "Cancelar", "Abbrechen", "Cancelar", "Annuler"],
    "demo_borrowed_profile_title": ["Borrowed Reference Profile", "Эталонный профиль", "参照プロファイル", "Perfil de referência", "Ausgeliehenes Referenzprofil", "Perfil de referencia prestado", "Profil de référence emprunté"],
    "demo_borrowed_profile_message": ["You will hear a reference hearing profile matched to your age group. You can complete a hearing test at any time for results tailored to your own hearing.", "Вы услышите эталонный профиль слуха для вашей возрастной группы. Пройти тест слуха для результатов под ваш слух можно в любое время.", "年齢層に合わせた参照用の聴力プロファイルで試聴します。ご自身の聴力に合わせた結果が必要なら、いつでも聴力テストを受けられます。", "Você ouvirá um perfil auditivo de referência da sua faixa etária. Faça um teste auditivo quando quiser para resultados feitos para a sua audição.", "Sie hören ein Referenz-Hörprofil Ihrer Altersgruppe. Einen Hörtest für auf Ihr Gehör abgestimmte Ergebnisse können Sie jederzeit machen.", "Escucharás un perfil auditivo de referencia de tu grupo de edad. Puedes hacer una prueba auditiva cuando quieras para resultados adaptados a tu audición.", "Vous entendrez un profil auditif de référence adapté à votre tranche d’âge. Vous pouvez passer un test auditif à tout moment pour des résultats adaptés à votre audition."],
    "demo_borrowed_start_listening": ["Start Listening", "Начать прослушивание", "試聴を開始", "Começar a ouvir", "Anhören starten", "Empezar a escuchar", "Commencer l’écoute"],
    "demo_borrowed_take_test": ["Take Hearing Test Instead", "Пройти тест слуха", "代わりに聴力テストを受ける", "Fazer o teste auditivo", "Stattdessen Hörtest machen", "Hacer la prueba auditiva", "Passer plutôt le test auditif"],
    "demo_waiting_test": ["Waiting for hearing test", "Ожидание теста слуха", "聴力テスト待ち", "Aguardando teste auditivo", "Warten auf Hörtest", "Esperando la prueba auditiva", "En attente du test auditif"],
    "demo_waiting_test_short": ["Waiting for test", "Ожидание теста", "テスト待ち", "Aguardando teste", "Warten auf Test", "Esperando prueba", "En attente du test"],
    "demo_no_problem": ["No problem. If you want fully personalized sound, complete a hearing test first.", "Ничего страшного. Для полностью персонального звука сначала пройдите тест слуха.", "問題ありません。完全にパーソナライズされた音が必要なら、先に聴力テストを受けてください。", "Sem problemas. Para um som totalmente personalizado, faça primeiro um teste auditivo.", "Kein Problem. Für einen ganz persönlichen Klang machen Sie zuerst einen Hörtest.", "No pasa nada. Si quieres un sonido totalmente personalizado, haz primero una prueba auditiva.", "Pas de souci. Pour un son entièrement personnalisé, passez d’abord un test auditif."],
    "demo_invalid_age": ["Please enter an age between 18 and 99.", "Введите возраст от 18 до 99 лет.", "18〜99歳の年齢を入力してください。", "Informe uma idade entre 18 e 99 anos.", "Bitte geben Sie ein Alter zwischen 18 und 99 ein.", "Introduce una edad entre 18 y 99 años.", "Veuillez saisir un âge entre 18 et 99 ans."],
    "demo_age_range_error": ["Please enter an age between 18 and 99 to borrow a reference profile.", "Чтобы взять эталонный профиль, введите возраст от 18 до 99 лет.", "参照プロファイルを借りるには18〜99歳の年齢を入力してください。", "Para usar um perfil de referência, informe uma idade entre 18 e 99 anos.", "Um ein Referenzprofil auszuleihen, geben Sie ein Alter zwischen 18 und 99 ein.", "Para usar un perfil de referencia, introduce una edad entre 18 y 99 años.", "Pour emprunter un profil de référence, saisissez un âge entre 18 et 99 ans."],
    "demo_invalid_selection": ["Invalid selection", "Неверный выбор", "無効な選択", "Seleção inválida", "Ungültige Auswahl", "Selección no válida", "Sélection non valide"],
    "demo_ai_generate_first": ["I'll need to generate your initial preset first. Please wait while I analyze your hearing profile...", "Сначала нужно создать ваш начальный пресет. Подождите, пока я анализирую ваш профиль слуха...", "まず最初のプリセットを作成する必要があります。聴力プロファイルを分析していますので、お待ちください...", "Primeiro preciso gerar seu preset inicial. Aguarde enquanto analiso seu perfil auditivo...", "Ich muss zuerst Ihr erstes Preset erstellen. Bitte warten Sie, während ich Ihr Hörprofil analysiere...", "Primero tengo que generar tu preset inicial. Espera mientras analizo tu perfil auditivo...", "Je dois d’abord créer votre préréglage initial. Patientez pendant que j’analyse votre profil auditif..."],
    "demo_ai_offline_unavailable": ["AI features are not available in offline mode. You can continue using your Vezi Rozoza preset, or sign in to access AI personalization.", "Функции ИИ недоступны офлайн. Вы можете продолжить с пресетом Vezi Rozoza или войти, чтобы получить персонализацию ИИ.", "オフラインモードではAI機能を使えません。Vezi Rozozaプリセットを引き続き使うか、サインインしてAIパーソナライズをご利用ください。", "Os recursos de IA não estão disponíveis no modo offline. Continue usando seu preset Vezi Rozoza ou entre para acessar a personalização por IA.", "KI-Funktionen sind offline nicht verfügbar. Nutzen Sie weiter Ihr Vezi-Rozoza-Preset oder melden Sie sich für die KI-Personalisierung an.", "Las funciones de IA no están disponibles sin conexión. Puedes seguir usando tu preset Vezi Rozoza o iniciar sesión para la personalización con IA.", "Les fonctions d’IA ne sont pas disponibles hors ligne. Continuez avec votre préréglage Vezi Rozoza ou connectez-vous pour la personnalisation par IA."],
    "demo_need_test": ["I need a hearing test (or a demo age profile) to work with. Please generate your initial preset first.", "Мне нужен тест слуха (или демо-профиль по возрасту). Сначала создайте начальный пресет.", "聴力テスト（または年齢別のデモプロファイル）が必要です。まず最初のプリセットを作成してください。", "Preciso de um teste auditivo (ou de um perfil demo por idade). Gere primeiro seu preset inicial.", "Ich brauche einen Hörtest (oder ein Demo-Altersprofil). Bitte erstellen Sie zuerst Ihr erstes Preset.", "Necesito una prueba auditiva (o un perfil demo por edad). Genera primero tu preset inicial.", "J’ai besoin d’un test auditif (ou d’un profil démo par âge). Créez d’abord votre préréglage initial."],
    "demo_still_working": ["I'm still working on your previous request. Please wait...", "Я ещё работаю над предыдущим запросом. Подождите...", "前のリクエストをまだ処理しています。お待ちください...", "Ainda estou trabalhando no seu pedido anterior. Aguarde...", "Ich arbeite noch an Ihrer vorherigen Anfrage. Bitte warten...", "Sigo trabajando en tu solicitud anterior. Espera...", "Je travaille encore sur votre demande précédente. Patientez..."],
}

# The closing panel of the onboarding flow and its export notice.
POST_DEMO_ROWS = {
    "postdemo_ht_title": ["Use Your Results", "Используйте результаты", "結果を活用する", "Use seus resultados",
                          "Ihre Ergebnisse nutzen", "Usa tus resultados", "Utilisez vos résultats"],
    "postdemo_ht_subtitle": [
        "Your hearing profile is ready to use with ONYR ONE on phone, desktop, and studio systems.",
        "Ваш профиль слуха готов к работе с ONYR ONE на телефоне, компьютере и в студии.",
        "聴力プロファイルをスマートフォン、デスクトップ、スタジオ環境の ONYR ONE で使えるようになりました。",
        "Seu perfil auditivo está pronto para o ONYR ONE no celular, no computador e no estúdio.",
        "Ihr Hörprofil ist bereit für ONYR ONE auf Smartphone, Desktop und im Studio.",
        "Tu perfil auditivo está listo para ONYR ONE en el móvil, el ordenador y el estudio.",
        "Votre profil auditif est prêt pour ONYR ONE sur téléphone, ordinateur et en studio."],
    "postdemo_ht_phone_title": ["Get ONYR ONE on your phone", "ONYR ONE на вашем телефоне",
                                "スマートフォンで ONYR ONE を", "Tenha o ONYR ONE no celular",
                                "ONYR ONE auf Ihrem Smartphone", "ONYR ONE en tu móvil",
                                "ONYR ONE sur votre téléphone"],
    "postdemo_ht_phone_body": [
        "Use your hearing profile for personalized listening on iOS or Android. The mobile app is free.",
        "Слушайте с персональным профилем слуха на iOS или Android. Мобильное приложение бесплатно.",
        "iOS や Android で聴力プロファイルに合わせたリスニングを。モバイルアプリは無料です。",
        "Use seu perfil auditivo para ouvir de forma personalizada no iOS ou Android. O app é gratuito.",
        "Nutzen Sie Ihr Hörprofil für persönliches Hören auf iOS oder Android. Die App ist kostenlos.",
        "Usa tu perfil auditivo para escuchar a tu medida en iOS o Android. La app es gratuita.",
        "Utilisez votre profil auditif pour une écoute personnalisée sur iOS ou Android. L’app est gratuite."],
    "postdemo_ht_desktop_title": ["Try ONYR ONE on desktop", "ONYR ONE на компьютере",
                                  "デスクトップで ONYR ONE を試す", "Experimente o ONYR ONE no computador",
                                  "ONYR ONE auf dem Desktop testen", "Prueba ONYR ONE en el ordenador",
                                  "Essayez ONYR ONE sur ordinateur"],
    "postdemo_ht_desktop_body": [
        "Use the same hearing profile on macOS or Windows as a standalone app or plugin for Pro Tools, Ableton Live, "
        "Logic, and other DAWs.",
        "Тот же профиль слуха на macOS или Windows: отдельное приложение или плагин для Pro Tools, Ableton Live, "
        "Logic и других DAW.",
        "同じ聴力プロファイルを macOS や Windows で。単体アプリとしても、Pro Tools、Ableton Live、Logic などの DAW "
        "用プラグインとしても使えます。",
        "Use o mesmo perfil auditivo no macOS ou Windows, como app independente ou plugin para Pro Tools, Ableton "
        "Live, Logic e outras DAWs.",
        "Nutzen Sie dasselbe Hörprofil unter macOS oder Windows als eigenständige App oder als Plug-in für Pro Tools, "
        "Ableton Live, Logic und andere DAWs.",
        "Usa el mismo perfil auditivo en macOS o Windows como app independiente o plugin para Pro Tools, Ableton "
        "Live, Logic y otros DAW.",
        "Utilisez le même profil auditif sur macOS ou Windows, en application autonome ou en plug-in pour Pro Tools, "
        "Ableton Live, Logic et d’autres DAW."],
    "postdemo_ht_export_title": ["Need local export?", "Нужен локальный экспорт?", "ローカルに書き出しますか？",
                                 "Precisa exportar localmente?", "Lokaler Export nötig?", "¿Necesitas exportar en local?",
                                 "Besoin d’un export local ?"],
    "postdemo_ht_export_body": [
        "Export your test results for ONYR Studio if you want offline hearing correction on this computer.",
        "Экспортируйте результаты теста для ONYR Studio, если нужна офлайн-коррекция слуха на этом компьютере.",
        "このコンピューターでオフラインの聴覚補正を使うなら、テスト結果を ONYR Studio 用に書き出してください。",
        "Exporte os resultados do teste para o ONYR Studio se quiser correção auditiva offline neste computador.",
        "Exportieren Sie Ihre Testergebnisse für ONYR Studio, wenn Sie offline Hörkorrektur auf diesem Computer "
        "möchten.",
        "Exporta los resultados de la prueba para ONYR Studio si quieres corrección auditiva sin conexión en este "
        "ordenador.",
        "Exportez vos résultats de test pour ONYR Studio si vous voulez une correction auditive hors ligne sur cet "
        "ordinateur."],
    "postdemo_ht_export_button": ["Instructions", "Инструкция", "手順", "Instruções", "Anleitung", "Instrucciones",
                                  "Instructions"],
    "postdemo_ht_export_dialog_title": ["Export for ONYR Studio", "Экспорт для ONYR Studio", "ONYR Studio 用に書き出す",
                                        "Exportar para o ONYR Studio", "Export für ONYR Studio",
                                        "Exportar para ONYR Studio", "Exporter pour ONYR Studio"],
    "postdemo_ht_export_dialog_body_desktop": [
        "1) Install ONYR Studio.\n2) In Tessaly, go to Home.\n3) Select the completed hearing test you want to "
        "export.\n4) On the Results view, click EXPORT.\n5) Tessaly will show where the file was saved on your "
        "computer.",
        "1) Установите ONYR Studio.\n2) В Tessaly откройте главную.\n3) Выберите завершённый тест слуха для "
        "экспорта.\n4) На экране результатов нажмите EXPORT.\n5) Tessaly покажет, где сохранён файл на вашем "
        "компьютере.",
        "1) ONYR Studio をインストールします。\n2) Tessaly でホームを開きます。\n3) 書き出したい完了済みの聴力テストを"
        "選びます。\n4) 結果画面で EXPORT をクリックします。\n5) ファイルの保存場所が Tessaly に表示されます。",
        "1) Instale o ONYR Studio.\n2) No Tessaly, vá para o início.\n3) Selecione o teste auditivo concluído que "
        "deseja exportar.\n4) Na tela de resultados, clique em EXPORT.\n5) O Tessaly mostrará onde o arquivo foi "
        "salvo no seu computador.",
        "1) Installieren Sie ONYR Studio.\n2) Öffnen Sie in Tessaly die Startseite.\n3) Wählen Sie den "
        "abgeschlossenen Hörtest, den Sie exportieren möchten.\n4) Klicken Sie in der Ergebnisansicht auf "
        "EXPORT.\n5) Tessaly zeigt an, wo die Datei auf Ihrem Computer gespeichert wurde.",
        "1) Instala ONYR Studio.\n2) En Tessaly, ve a Inicio.\n3) Selecciona la prueba auditiva completada que "
        "quieres exportar.\n4) En la vista de resultados, haz clic en EXPORT.\n5) Tessaly mostrará dónde se "
        "guardó el archivo en tu ordenador.",
        "1) Installez ONYR Studio.\n2) Dans Tessaly, allez à l’accueil.\n3) Sélectionnez le test auditif terminé à "
        "exporter.\n4) Dans la vue des résultats, cliquez sur EXPORT.\n5) Tessaly indiquera où le fichier a été "
        "enregistré sur votre ordinateur."],
}


# The demonstration's scripted guide and its guided fitting.
GUIDE_ROWS = {
    "demo_analyzing": ["Analyzing your preferences...", "Анализирую ваши предпочтения...", "ご希望を分析しています...", "Analisando suas preferências...", "Ihre Wünsche werden analysiert...", "Analizando tus preferencias...", "Analyse de vos préférences..."],
    "demo_new_ai_preset": ["New AI preset", "Новый ИИ-пресет", "新しいAIプリセット", "Novo preset de IA", "Neues KI-Preset", "Nuevo preset de IA", "Nouveau préréglage IA"],
    "demo_updated": ["Updated", "Обновлён", "更新済み", "Atualizado", "Aktualisiert", "Actualizado", "Mis à jour"],
    "demo_status_label": ["Status", "Статус", "ステータス", "Status", "Status", "Estado", "Statut"],
    "demo_preset_reloaded": ["Preset reloaded", "Пресет перезагружен", "プリセットを再読み込みしました", "Preset recarregado", "Preset neu geladen", "Preset recargado", "Préréglage rechargé"],
    "demo_created_preset": ["Created your AI-adjusted preset: ", "Создан ваш пресет, настроенный ИИ: ", "AIで調整したプリセットを作成しました：", "Criei seu preset ajustado por IA: ", "Ihr KI-angepasstes Preset wurde erstellt: ", "He creado tu preset ajustado por IA: ", "Votre préréglage ajusté par l'IA est créé : "],
    "demo_updated_preset": ["Updated your preset: ", "Ваш пресет обновлён: ", "プリセットを更新しました：", "Atualizei seu preset: ", "Ihr Preset wurde aktualisiert: ", "He actualizado tu preset: ", "Votre préréglage est mis à jour : "],
    "fitting_step_1_caps": ["STEP 1 OF 3", "ШАГ 1 ИЗ 3", "ステップ 1/3", "PASSO 1 DE 3", "SCHRITT 1 VON 3", "PASO 1 DE 3", "ÉTAPE 1 SUR 3"],
    "fitting_step_2_caps": ["STEP 2 OF 3", "ШАГ 2 ИЗ 3", "ステップ 2/3", "PASSO 2 DE 3", "SCHRITT 2 VON 3", "PASO 2 DE 3", "ÉTAPE 2 SUR 3"],
    "fitting_step_3_caps": ["STEP 3 OF 3", "ШАГ 3 ИЗ 3", "ステップ 3/3", "PASSO 3 DE 3", "SCHRITT 3 VON 3", "PASO 3 DE 3", "ÉTAPE 3 SUR 3"],
    "fitting_hint_first": ["Press a card to hear it. Switch between them as often as you like, then choose your favorite.", "Нажмите карточку, чтобы послушать. Переключайтесь сколько угодно, затем выберите лучшую.", "カードを押すと試聴できます。何度でも切り替えて、いちばん好きなものを選んでください。", "Toque em um cartão para ouvi-lo. Alterne entre eles quantas vezes quiser e escolha o seu favorito.", "Drücken Sie eine Karte, um sie zu hören. Wechseln Sie so oft Sie möchten und wählen Sie dann Ihren Favoriten.", "Pulsa una tarjeta para escucharla. Cambia entre ellas tantas veces como quieras y elige tu favorita.", "Appuyez sur une carte pour l'écouter. Passez de l'une à l'autre autant que vous voulez, puis choisissez votre préférée."],
    "fitting_hint_next": ["Here are new versions built from your last pick. Listen to each, then choose the one you like best.", "Вот новые версии на основе вашего последнего выбора. Послушайте каждую и выберите лучшую.", "前回の選択をもとにした新しいバージョンです。それぞれ聴いて、いちばん好きなものを選んでください。", "Aqui estão novas versões feitas a partir da sua última escolha. Ouça cada uma e escolha a que mais gosta.", "Hier sind neue Versionen auf Basis Ihrer letzten Wahl. Hören Sie jede an und wählen Sie die beste.", "Aquí tienes nuevas versiones basadas en tu última elección. Escucha cada una y elige la que más te guste.", "Voici de nouvelles versions issues de votre dernier choix. Écoutez-les, puis choisissez celle que vous préférez."],
    "fitting_hint_final": ["Last step. Listen to each version and choose your final sound. You can also type what you'd still like to change.", "Последний шаг. Послушайте каждую версию и выберите итоговый звук. Можно также написать, что ещё изменить.", "最後のステップです。それぞれ聴いて最終的なサウンドを選んでください。まだ変えたいところを入力することもできます。", "Último passo. Ouça cada versão e escolha o seu som final. Você também pode digitar o que ainda gostaria de mudar.", "Letzter Schritt. Hören Sie jede Version an und wählen Sie Ihren endgültigen Klang. Sie können auch schreiben, was sich noch ändern soll.", "Último paso. Escucha cada versión y elige tu sonido final. También puedes escribir lo que aún quieras cambiar.", "Dernière étape. Écoutez chaque version et choisissez votre son final. Vous pouvez aussi écrire ce que vous aimeriez encore changer."],
    "fitting_vote_submit": ["This one sounds best", "Эта звучит лучше всех", "これがいちばん良い", "Esta soa melhor", "Diese klingt am besten", "Esta suena mejor", "Celle-ci sonne le mieux"],
    "fitting_card_tap": ["Press to listen", "Нажмите, чтобы послушать", "押して試聴", "Toque para ouvir", "Zum Anhören drücken", "Pulsa para escuchar", "Appuyez pour écouter"],
    "fitting_card_listening": ["Listening", "Звучит", "試聴中", "Ouvindo", "Läuft", "Escuchando", "En écoute"],
    "fitting_card_heard": ["Heard", "Прослушано", "試聴済み", "Ouvido", "Gehört", "Escuchado", "Écouté"],
    "fitting_card_pick": ["Your pick", "Ваш выбор", "あなたの選択", "Sua escolha", "Ihre Wahl", "Tu elección", "Votre choix"],
    "fitting_card_carried_caps": ["YOUR LAST PICK", "ВАШ ПРОШЛЫЙ ВЫБОР", "前回の選択", "SUA ÚLTIMA ESCOLHA", "IHRE LETZTE WAHL", "TU ÚLTIMA ELECCIÓN", "VOTRE DERNIER CHOIX"],
    "fitting_card_new_caps": ["NEW", "НОВАЯ", "新規", "NOVA", "NEU", "NUEVA", "NOUVELLE"],
    "fitting_card_untitled": ["Version {number}", "Версия {number}", "バージョン {number}", "Versão {number}", "Version {number}", "Versión {number}", "Version {number}"],
    "fitting_choose_named": ["Choose “{name}”", "Выбрать «{name}»", "「{name}」を選ぶ", "Escolher “{name}”", "„{name}“ wählen", "Elegir «{name}»", "Choisir « {name} »"],
    "fitting_choose_first": ["Press a card to listen first", "Сначала нажмите карточку и послушайте", "まずカードを押して試聴してください", "Toque em um cartão para ouvir primeiro", "Drücken Sie zuerst eine Karte zum Anhören", "Pulsa primero una tarjeta para escuchar", "Appuyez d'abord sur une carte pour écouter"],
    "fitting_restart": ["To get the sound you describe, the fitting needs to be run again.", "Чтобы получить описанный вами звук, настройку нужно пройти заново.", "お話しのサウンドにするには、フィッティングをもう一度行う必要があります。", "Para chegar ao som que você descreve, o ajuste precisa ser feito de novo.", "Für den Klang, den Sie beschreiben, muss die Anpassung erneut laufen.", "Para lograr el sonido que describes, hay que repetir el ajuste.", "Pour obtenir le son que vous décrivez, le réglage doit être refait."],
    "fitting_restart_offer": ["Tell me what you listen to and I'll run it again, or navigate forward to continue.", "Расскажите, что вы слушаете, и я проведу настройку снова, или переходите дальше.", "聴いている音楽を教えていただければもう一度行います。先へ進むこともできます。", "Conte o que você ouve e eu faço de novo, ou avance para continuar.", "Sagen Sie mir, was Sie hören, und ich starte erneut – oder gehen Sie weiter.", "Dime qué escuchas y lo haré de nuevo, o avanza para continuar.", "Dites-moi ce que vous écoutez et je recommence, ou avancez pour continuer."],
    "fitting_closing": ["Your fitting is complete. It's saved and loaded now, shaped to your hearing and your music. You can tune it further at any time with the AI assistant.", "Настройка завершена. Она сохранена и загружена, подстроена под ваш слух и вашу музыку. Дальше её можно уточнить в любой момент с ИИ-ассистентом.", "フィッティングが完了しました。聴力と音楽に合わせたサウンドが保存され、読み込まれています。AIアシスタントでいつでもさらに調整できます。", "Seu ajuste está completo. Ele já está salvo e carregado, moldado à sua audição e à sua música. Você pode refiná-lo a qualquer momento com o assistente de IA.", "Ihre Anpassung ist fertig. Sie ist gespeichert und geladen, abgestimmt auf Ihr Gehör und Ihre Musik. Mit dem KI-Assistenten können Sie jederzeit weiter feinjustieren.", "Tu ajuste está completo. Ya está guardado y cargado, adaptado a tu audición y a tu música. Puedes afinarlo cuando quieras con el asistente de IA.", "Votre réglage est terminé. Il est enregistré et chargé, adapté à votre audition et à votre musique. Vous pouvez l'affiner à tout moment avec l'assistant IA."],
    "demo_updated_prefix": ["Updated: ", "Обновлено: ", "更新済み：", "Atualizado: ", "Aktualisiert: ", "Actualizado: ", "Mis à jour : "],
    "demo_adjustment_failed": ["Adjustment failed", "Не удалось изменить", "調整に失敗しました", "Falha no ajuste", "Anpassung fehlgeschlagen", "Error en el ajuste", "Échec du réglage"],
    "onboarding_guide_ai_error_prefix": ["I encountered an issue adjusting your preset: ", "При изменении пресета возникла проблема: ", "プリセットの調整中に問題が発生しました：", "Tive um problema ao ajustar seu preset: ", "Beim Anpassen Ihres Presets ist ein Problem aufgetreten: ", "Tuve un problema al ajustar tu preset: ", "J'ai rencontré un problème en ajustant votre préréglage : "],
    "onboarding_guide_ai_error_auth": ["\n\nYour session has expired. Please **exit onboarding**, sign in again from the **Account** panel, then return to try again.\n\nYour **Vezi Rozoza** preset is already saved and ready to use.", "\n\nСрок действия сеанса истёк. **Выйдите из знакомства**, войдите снова на панели **Account** и вернитесь, чтобы попробовать ещё раз.\n\nВаш пресет **Vezi Rozoza** уже сохранён и готов к использованию.", "\n\nセッションの有効期限が切れました。**オンボーディングを終了**し、**Account**パネルから再度サインインしてから、もう一度お試しください。\n\n**Vezi Rozoza**プリセットはすでに保存され、すぐに使えます。", "\n\nSua sessão expirou. **Saia da introdução**, entre novamente pelo painel **Account** e volte para tentar de novo.\n\nSeu preset **Vezi Rozoza** já está salvo e pronto para usar.", "\n\nIhre Sitzung ist abgelaufen. Bitte **beenden Sie das Onboarding**, melden Sie sich im Bereich **Account** erneut an und versuchen Sie es dann noch einmal.\n\nIhr **Vezi Rozoza**-Preset ist bereits gespeichert und einsatzbereit.", "\n\nTu sesión ha caducado. **Sal de la introducción**, vuelve a iniciar sesión desde el panel **Account** y regresa para intentarlo de nuevo.\n\nTu preset **Vezi Rozoza** ya está guardado y listo para usar.", "\n\nVotre session a expiré. **Quittez la prise en main**, reconnectez-vous depuis le panneau **Account**, puis revenez pour réessayer.\n\nVotre préréglage **Vezi Rozoza** est déjà enregistré et prêt à l'emploi."],
    "onboarding_guide_ai_error_recovery": ["\n\nDon't worry - your **Vezi Rozoza** preset is already saved and ready to use!\n\nIf this keeps happening, please reach out:\n• E-mail: **{support_email}**\n• Community chat: **{community_link}**\n\nYou can continue to the next step when ready.", "\n\nНе волнуйтесь — ваш пресет **Vezi Rozoza** уже сохранён и готов к использованию!\n\nЕсли это повторяется, напишите нам:\n• E-mail: **{support_email}**\n• Чат сообщества: **{community_link}**\n\nКогда будете готовы, переходите к следующему шагу.", "\n\nご安心ください。**Vezi Rozoza**プリセットはすでに保存され、すぐに使えます！\n\n問題が続く場合はご連絡ください：\n• メール：**{support_email}**\n• コミュニティチャット：**{community_link}**\n\n準備ができたら次のステップへ進めます。", "\n\nNão se preocupe — seu preset **Vezi Rozoza** já está salvo e pronto para usar!\n\nSe isso continuar acontecendo, fale conosco:\n• E-mail: **{support_email}**\n• Chat da comunidade: **{community_link}**\n\nVocê pode seguir para o próximo passo quando quiser.", "\n\nKeine Sorge – Ihr **Vezi Rozoza**-Preset ist bereits gespeichert und einsatzbereit!\n\nWenn das öfter passiert, melden Sie sich bitte:\n• E-Mail: **{support_email}**\n• Community-Chat: **{community_link}**\n\nSie können mit dem nächsten Schritt weitermachen, wenn Sie bereit sind.", "\n\nNo te preocupes: ¡tu preset **Vezi Rozoza** ya está guardado y listo para usar!\n\nSi esto sigue pasando, escríbenos:\n• Correo: **{support_email}**\n• Chat de la comunidad: **{community_link}**\n\nPuedes pasar al siguiente paso cuando quieras.", "\n\nPas d'inquiétude : votre préréglage **Vezi Rozoza** est déjà enregistré et prêt à l'emploi !\n\nSi cela se reproduit, contactez-nous :\n• E-mail : **{support_email}**\n• Chat de la communauté : **{community_link}**\n\nVous pouvez passer à l'étape suivante quand vous voulez."],
    "onboarding_guide_welcome_generating": ["Welcome! I'm creating your personalized audio preset based on your hearing profile...", "Добро пожаловать! Я создаю ваш персональный аудиопресет на основе профиля слуха...", "ようこそ！聴力プロファイルをもとに、あなた専用のオーディオプリセットを作成しています...", "Bem-vindo! Estou criando seu preset de áudio personalizado com base no seu perfil auditivo...", "Willkommen! Ich erstelle Ihr persönliches Audio-Preset auf Basis Ihres Hörprofils...", "¡Bienvenido! Estoy creando tu preset de audio personalizado a partir de tu perfil auditivo...", "Bienvenue ! Je crée votre préréglage audio personnalisé à partir de votre profil auditif..."],
    "onboarding_guide_preset_ready_1": ["Your personalized preset is loaded and ready to hear!", "Ваш персональный пресет загружен и готов к прослушиванию!", "パーソナライズされたプリセットが読み込まれ、試聴の準備ができました！", "Seu preset personalizado está carregado e pronto para ouvir!", "Ihr persönliches Preset ist geladen und bereit zum Anhören!", "¡Tu preset personalizado está cargado y listo para escuchar!", "Votre préréglage personnalisé est chargé et prêt à l'écoute !"],
    "onboarding_guide_preset_ready_2": ["Listen to the included demo track, or replace it with your own file.", "Послушайте встроенный демо-трек или замените его своим файлом.", "付属のデモトラックを聴くか、ご自分のファイルに差し替えてください。", "Ouça a faixa demo incluída ou substitua-a por um arquivo seu.", "Hören Sie den mitgelieferten Demo-Track oder ersetzen Sie ihn durch Ihre eigene Datei.", "Escucha la pista demo incluida o sustitúyela por un archivo tuyo.", "Écoutez la piste démo fournie ou remplacez-la par votre propre fichier."],
    "onboarding_guide_offline_preset_ready_prefix": ["We have personalized the Vezi Rozoza preset with your hearing profile called \"", "Мы персонализировали пресет Vezi Rozoza по вашему профилю слуха «", "Vezi Rozozaプリセットを、あなたの聴力プロファイル「", "Personalizamos o preset Vezi Rozoza com o seu perfil auditivo \"", "Wir haben das Preset Vezi Rozoza mit Ihrem Hörprofil „", "Hemos personalizado el preset Vezi Rozoza con tu perfil auditivo \"", "Nous avons personnalisé le préréglage Vezi Rozoza avec votre profil auditif « "],
    "onboarding_guide_offline_preset_ready_suffix": ["\" for you to listen to.\n\nUse the preloaded song or replace it with one of your own.", "», чтобы вы могли его послушать.\n\nВключите загруженную песню или замените её своей.", "」でパーソナライズしました。ぜひ聴いてみてください。\n\n読み込み済みの曲を使うか、お好きな曲に差し替えてください。", "\" para você ouvir.\n\nUse a música carregada ou substitua-a por uma sua.", "“ für Sie personalisiert.\n\nNutzen Sie den geladenen Song oder ersetzen Sie ihn durch einen eigenen.", "\" para que lo escuches.\n\nUsa la canción precargada o cámbiala por una tuya.", " » pour que vous puissiez l'écouter.\n\nUtilisez le morceau chargé ou remplacez-le par l'un des vôtres."],
    "onboarding_guide_first_play_prompt": ["Now hear your customized sound.", "Теперь послушайте свой настроенный звук.", "さあ、カスタマイズされたサウンドを聴いてみましょう。", "Agora ouça o seu som personalizado.", "Hören Sie jetzt Ihren angepassten Klang.", "Ahora escucha tu sonido personalizado.", "Écoutez maintenant votre son personnalisé."],
    "onboarding_guide_offline_toggle_prompt": ["Use the **ORIGINAL / PERSONAL toggle** to compare with the original audio.", "Используйте **переключатель ORIGINAL / PERSONAL**, чтобы сравнить с исходным звуком.", "**ORIGINAL / PERSONAL 切り替え**で元の音と比較できます。", "Use a **chave ORIGINAL / PERSONAL** para comparar com o áudio original.", "Vergleichen Sie mit dem **ORIGINAL / PERSONAL-Schalter** mit dem Originalklang.", "Usa el **interruptor ORIGINAL / PERSONAL** para comparar con el audio original.", "Utilisez l'**interrupteur ORIGINAL / PERSONAL** pour comparer avec l'audio original."],
    "onboarding_guide_first_toggle_1": ["That's your starting point - saved and ready to return to anytime.", "Это ваша отправная точка — она сохранена, и к ней можно вернуться в любой момент.", "これがあなたの出発点です。保存されているので、いつでも戻れます。", "Este é o seu ponto de partida — salvo e pronto para você voltar quando quiser.", "Das ist Ihr Ausgangspunkt – gespeichert und jederzeit wieder abrufbar.", "Este es tu punto de partida: guardado y listo para volver a él cuando quieras.", "Voici votre point de départ : enregistré et prêt à être retrouvé à tout moment."],
    "onboarding_guide_first_toggle_2": ["What kind of music do you usually listen to? (e.g., EDM, jazz, pop, classical, hip-hop) This helps me pick the right settings for your style.", "Какую музыку вы обычно слушаете? (например, EDM, джаз, поп, классику, хип-хоп) Это поможет подобрать настройки под ваш стиль.", "普段どんな音楽を聴きますか？（例：EDM、ジャズ、ポップ、クラシック、ヒップホップ）あなたのスタイルに合った設定を選ぶ参考にします。", "Que tipo de música você costuma ouvir? (ex.: EDM, jazz, pop, clássica, hip-hop) Isso me ajuda a escolher os ajustes certos para o seu estilo.", "Welche Musik hören Sie meistens? (z. B. EDM, Jazz, Pop, Klassik, Hip-Hop) So finde ich die passenden Einstellungen für Ihren Stil.", "¿Qué tipo de música sueles escuchar? (p. ej., EDM, jazz, pop, clásica, hip-hop) Así elijo los ajustes adecuados para tu estilo.", "Quel genre de musique écoutez-vous d'habitude ? (EDM, jazz, pop, classique, hip-hop…) Cela m'aide à choisir les bons réglages pour votre style."],
    "onboarding_guide_first_toggle_3": ["Or just describe what you'd like to change, and I'll fine-tune it for you.", "Или просто опишите, что хотите изменить, и я всё подстрою.", "または、変えたいところを言葉で伝えてください。微調整します。", "Ou apenas descreva o que gostaria de mudar, e eu faço o ajuste fino.", "Oder beschreiben Sie einfach, was Sie ändern möchten, und ich stimme es fein ab.", "O simplemente describe lo que quieres cambiar y lo ajustaré por ti.", "Ou décrivez simplement ce que vous aimeriez changer, et je l'ajusterai pour vous."],
    "onboarding_guide_offline_complete": ["That's your starting point based on your hearing profile.", "Это ваша отправная точка на основе профиля слуха.", "これが聴力プロファイルにもとづくあなたの出発点です。", "Este é o seu ponto de partida com base no seu perfil auditivo.", "Das ist Ihr Ausgangspunkt auf Basis Ihres Hörprofils.", "Este es tu punto de partida basado en tu perfil auditivo.", "Voici votre point de départ, basé sur votre profil auditif."],
    "onboarding_guide_navigate_forward": ["Navigate forward when you're ready to conclude the demonstration.", "Когда будете готовы завершить демонстрацию, переходите дальше.", "デモを終える準備ができたら、先へ進んでください。", "Avance quando estiver pronto para concluir a demonstração.", "Gehen Sie weiter, wenn Sie die Demonstration abschließen möchten.", "Avanza cuando estés listo para terminar la demostración.", "Avancez quand vous êtes prêt à conclure la démonstration."],
    "onboarding_guide_ai_adjustment_followup": ["Your new preset is ready to audition with the **ORIGINAL / PERSONAL** toggle.", "Новый пресет готов к сравнению с помощью переключателя **ORIGINAL / PERSONAL**.", "新しいプリセットを**ORIGINAL / PERSONAL**切り替えで試聴できます。", "Seu novo preset está pronto para ouvir com a chave **ORIGINAL / PERSONAL**.", "Ihr neues Preset ist bereit zum Vergleich mit dem **ORIGINAL / PERSONAL**-Schalter.", "Tu nuevo preset está listo para escucharlo con el interruptor **ORIGINAL / PERSONAL**.", "Votre nouveau préréglage est prêt à être écouté avec l'interrupteur **ORIGINAL / PERSONAL**."],
    "onboarding_guide_post_ai_nudge_1": ["Play the song and press the toggle to compare the new tuning.", "Включите песню и нажмите переключатель, чтобы сравнить новую настройку.", "曲を再生し、切り替えを押して新しいチューニングを比べてください。", "Toque a música e use a chave para comparar o novo ajuste.", "Spielen Sie den Song ab und vergleichen Sie die neue Abstimmung mit dem Schalter.", "Reproduce la canción y pulsa el interruptor para comparar el nuevo ajuste.", "Lancez le morceau et utilisez l'interrupteur pour comparer le nouveau réglage."],
    "onboarding_guide_post_ai_nudge_2nd_pass": ["Play the song and compare again before deciding whether to use the final demo tuning pass.", "Включите песню и сравните ещё раз, прежде чем решать, нужен ли последний демо-проход настройки.", "最後のデモ調整を使うか決める前に、曲を再生してもう一度比べてください。", "Toque a música e compare de novo antes de decidir se usa a última etapa de ajuste da demo.", "Spielen Sie den Song ab und vergleichen Sie erneut, bevor Sie über den letzten Demo-Abstimmungsdurchgang entscheiden.", "Reproduce la canción y compara de nuevo antes de decidir si usar la última pasada de ajuste de la demo.", "Lancez le morceau et comparez encore avant de décider d'utiliser la dernière passe de réglage de la démo."],
    "onboarding_guide_post_ai_nudge_final": ["Play the song and compare one last time before moving on.", "Включите песню и сравните в последний раз, прежде чем идти дальше.", "先へ進む前に、曲を再生して最後にもう一度比べてください。", "Toque a música e compare uma última vez antes de seguir.", "Spielen Sie den Song ab und vergleichen Sie ein letztes Mal, bevor Sie weitergehen.", "Reproduce la canción y compara una última vez antes de continuar.", "Lancez le morceau et comparez une dernière fois avant de continuer."],
    "onboarding_guide_navigate_forward_after_ai_1": ["Use the forward arrow when you're ready to continue. Want another refinement first? Type what you'd like changed and I'll tune it again.", "Когда будете готовы, нажмите стрелку вперёд. Хотите ещё одно уточнение? Напишите, что изменить, и я настрою снова.", "準備ができたら進む矢印を押してください。もう一度調整しますか？変えたいところを入力すれば再調整します。", "Use a seta para avançar quando estiver pronto. Quer outro refinamento antes? Digite o que gostaria de mudar e eu ajusto de novo.", "Nutzen Sie den Vorwärtspfeil, wenn Sie bereit sind. Noch eine Verfeinerung? Schreiben Sie, was sich ändern soll, und ich stimme erneut ab.", "Usa la flecha de avance cuando estés listo. ¿Quieres otro ajuste antes? Escribe qué te gustaría cambiar y lo afinaré de nuevo.", "Utilisez la flèche pour avancer quand vous êtes prêt. Envie d'un autre affinage ? Écrivez ce que vous voulez changer et je réglerai à nouveau."],
    "onboarding_guide_navigate_forward_after_ai_2": ["Use the forward arrow when you're ready to continue. If you'd like one final refinement first, type what you want changed.", "Когда будете готовы, нажмите стрелку вперёд. Если хотите последнее уточнение, напишите, что изменить.", "準備ができたら進む矢印を押してください。最後にもう一度調整したい場合は、変えたいところを入力してください。", "Use a seta para avançar quando estiver pronto. Se quiser um último refinamento, digite o que deseja mudar.", "Nutzen Sie den Vorwärtspfeil, wenn Sie bereit sind. Für eine letzte Verfeinerung schreiben Sie, was sich ändern soll.", "Usa la flecha de avance cuando estés listo. Si quieres un último ajuste, escribe qué quieres cambiar.", "Utilisez la flèche pour avancer quand vous êtes prêt. Pour un dernier affinage, écrivez ce que vous voulez changer."],
    "onboarding_guide_navigate_forward_after_ai_final": ["The demo tuning passes are complete. Use the forward arrow when you're ready to continue with this preset. You can make deeper adjustments in ONYR ONE.", "Демо-проходы настройки завершены. Когда будете готовы продолжить с этим пресетом, нажмите стрелку вперёд. Более глубокие настройки доступны в ONYR ONE.", "デモの調整はすべて完了しました。このプリセットで続ける準備ができたら進む矢印を押してください。さらに細かい調整はONYR ONEで行えます。", "As etapas de ajuste da demo terminaram. Use a seta para avançar quando quiser seguir com este preset. Ajustes mais profundos podem ser feitos no ONYR ONE.", "Die Demo-Abstimmungsdurchgänge sind abgeschlossen. Nutzen Sie den Vorwärtspfeil, um mit diesem Preset weiterzumachen. Tiefere Anpassungen sind in ONYR ONE möglich.", "Las pasadas de ajuste de la demo han terminado. Usa la flecha de avance para continuar con este preset. Puedes hacer ajustes más profundos en ONYR ONE.", "Les passes de réglage de la démo sont terminées. Utilisez la flèche pour continuer avec ce préréglage. Des réglages plus poussés sont possibles dans ONYR ONE."],
    "onboarding_guide_preset_error_prefix": ["I encountered an issue creating your preset: ", "При создании пресета возникла проблема: ", "プリセットの作成中に問題が発生しました：", "Tive um problema ao criar seu preset: ", "Beim Erstellen Ihres Presets ist ein Problem aufgetreten: ", "Tuve un problema al crear tu preset: ", "J'ai rencontré un problème en créant votre préréglage : "],
    "onboarding_guide_preset_error_suffix": ["\n\nYou can try again or complete a hearing test first.", "\n\nПопробуйте ещё раз или сначала пройдите тест слуха.", "\n\nもう一度試すか、先に聴力テストを完了してください。", "\n\nTente novamente ou faça primeiro um teste auditivo.", "\n\nVersuchen Sie es erneut oder machen Sie zuerst einen Hörtest.", "\n\nPuedes intentarlo de nuevo o completar primero una prueba auditiva.", "\n\nVous pouvez réessayer ou faire d'abord un test auditif."],
    "onboarding_guide_offline_skip_nudge": ["Use the **forward arrow** below to continue when you're ready.", "Когда будете готовы, нажмите **стрелку вперёд** ниже, чтобы продолжить.", "準備ができたら、下の**進む矢印**で先へ進んでください。", "Use a **seta para avançar** abaixo para continuar quando estiver pronto.", "Nutzen Sie den **Vorwärtspfeil** unten, um fortzufahren, wenn Sie bereit sind.", "Usa la **flecha de avance** de abajo para continuar cuando estés listo.", "Utilisez la **flèche** ci-dessous pour continuer quand vous êtes prêt."],
    "onboarding_guide_idle_before_play": ["Take your time. When you're ready, press **Play** to hear your personalized audio.", "Не торопитесь. Когда будете готовы, нажмите **Play**, чтобы услышать персональный звук.", "ごゆっくりどうぞ。準備ができたら**再生**を押して、パーソナライズされた音を聴いてください。", "Sem pressa. Quando estiver pronto, toque em **Play** para ouvir seu áudio personalizado.", "Lassen Sie sich Zeit. Wenn Sie bereit sind, drücken Sie **Play**, um Ihren persönlichen Klang zu hören.", "Tómate tu tiempo. Cuando estés listo, pulsa **Play** para escuchar tu audio personalizado.", "Prenez votre temps. Quand vous êtes prêt, appuyez sur **Play** pour écouter votre son personnalisé."],
    "onboarding_guide_idle_before_toggle": ["Try the **ORIGINAL / PERSONAL toggle** above to compare with the original audio.", "Попробуйте **переключатель ORIGINAL / PERSONAL** выше, чтобы сравнить с исходным звуком.", "上の**ORIGINAL / PERSONAL 切り替え**で元の音と比べてみてください。", "Experimente a **chave ORIGINAL / PERSONAL** acima para comparar com o áudio original.", "Probieren Sie den **ORIGINAL / PERSONAL-Schalter** oben, um mit dem Originalklang zu vergleichen.", "Prueba el **interruptor ORIGINAL / PERSONAL** de arriba para comparar con el audio original.", "Essayez l'**interrupteur ORIGINAL / PERSONAL** ci-dessus pour comparer avec l'audio original."],
    "onboarding_guide_idle_after_comparison": ["Still there? Just type **'check my preset'** and I'll handle the rest.", "Вы ещё здесь? Просто напишите **«проверь мой пресет»**, и я сделаю остальное.", "まだいらっしゃいますか？**「プリセットを確認」**と入力するだけで、あとはお任せください。", "Ainda está aí? Digite **'verificar meu preset'** e eu cuido do resto.", "Noch da? Schreiben Sie einfach **„prüfe mein Preset“**, und ich erledige den Rest.", "¿Sigues ahí? Escribe **'revisa mi preset'** y yo me encargo del resto.", "Toujours là ? Tapez simplement **« vérifie mon préréglage »** et je m'occupe du reste."],
    "fitting_intro": ["Welcome to your guided fitting. It takes three short steps: in each one you hear a few versions of your sound and pick the one you like best.", "Добро пожаловать в пошаговую настройку. Она займёт три коротких шага: в каждом вы услышите несколько вариантов звука и выберете лучший.", "ガイド付きフィッティングへようこそ。3つの短いステップで、それぞれいくつかのサウンドを聴き比べ、いちばん好きなものを選びます。", "Bem-vindo ao ajuste guiado. São três passos curtos: em cada um você ouve algumas versões do seu som e escolhe a favorita.", "Willkommen zur geführten Anpassung. Sie dauert drei kurze Schritte: In jedem hören Sie einige Versionen Ihres Klangs und wählen Ihren Favoriten.", "Bienvenido al ajuste guiado. Son tres pasos cortos: en cada uno escuchas algunas versiones de tu sonido y eliges tu favorita.", "Bienvenue dans le réglage guidé. Il compte trois courtes étapes : à chacune, vous écoutez quelques versions de votre son et choisissez votre préférée."],
    "fitting_music_question": ["To begin, tell me what kind of music you listen to (e.g., jazz, pop, classical, rock, hip-hop). Type your answer in the box below, then press **Enter** or the arrow button.", "Для начала расскажите, какую музыку вы слушаете (например, джаз, поп, классику, рок, хип-хоп). Введите ответ в поле ниже и нажмите **Enter** или кнопку со стрелкой.", "まず、どんな音楽を聴くか教えてください（例：ジャズ、ポップ、クラシック、ロック、ヒップホップ）。下の欄に入力して**Enter**か矢印ボタンを押してください。", "Para começar, conte que tipo de música você ouve (ex.: jazz, pop, clássica, rock, hip-hop). Digite a resposta na caixa abaixo e pressione **Enter** ou o botão de seta.", "Erzählen Sie mir zu Beginn, welche Musik Sie hören (z. B. Jazz, Pop, Klassik, Rock, Hip-Hop). Geben Sie Ihre Antwort unten ein und drücken Sie **Enter** oder die Pfeiltaste.", "Para empezar, dime qué tipo de música escuchas (p. ej., jazz, pop, clásica, rock, hip-hop). Escribe tu respuesta en el cuadro de abajo y pulsa **Intro** o el botón de flecha.", "Pour commencer, dites-moi quel genre de musique vous écoutez (jazz, pop, classique, rock, hip-hop…). Tapez votre réponse ci-dessous, puis appuyez sur **Entrée** ou sur la flèche."],
    "fitting_building": ["Thank you. I'm now building three versions of your sound from your hearing profile and your music. This can take a minute or two.", "Спасибо. Сейчас я создаю три версии вашего звука по профилю слуха и вашей музыке. Это может занять минуту-две.", "ありがとうございます。聴力プロファイルと音楽の好みから、3つのサウンドを作成しています。1〜2分かかることがあります。", "Obrigado. Agora estou criando três versões do seu som a partir do seu perfil auditivo e da sua música. Isso pode levar um ou dois minutos.", "Danke. Ich erstelle jetzt drei Versionen Ihres Klangs aus Ihrem Hörprofil und Ihrer Musik. Das kann ein bis zwei Minuten dauern.", "Gracias. Ahora estoy creando tres versiones de tu sonido a partir de tu perfil auditivo y tu música. Puede tardar uno o dos minutos.", "Merci. Je crée maintenant trois versions de votre son à partir de votre profil auditif et de votre musique. Cela peut prendre une ou deux minutes."],
    "fitting_explain_first": ["Here's what happens next. You'll see three versions of your sound, each on its own card. Press a card to hear it with our demo track, then choose the one that sounds best to you. There are no wrong answers.", "Что дальше: вы увидите три версии звука, каждая на своей карточке. Нажмите карточку, чтобы послушать её с демо-треком, затем выберите ту, что звучит лучше. Неправильных ответов нет.", "次の流れです。3つのサウンドがそれぞれカードで表示されます。カードを押してデモトラックで聴き、いちばん良いと思うものを選んでください。正解も不正解もありません。", "Veja o que vem a seguir. Você verá três versões do seu som, cada uma em um cartão. Toque em um cartão para ouvi-lo com a nossa faixa demo e escolha a que soar melhor. Não há respostas erradas.", "So geht es weiter: Sie sehen drei Versionen Ihres Klangs, jede auf einer eigenen Karte. Drücken Sie eine Karte, um sie mit unserem Demo-Track zu hören, und wählen Sie dann die, die Ihnen am besten gefällt. Es gibt keine falschen Antworten.", "Esto es lo que viene. Verás tres versiones de tu sonido, cada una en su tarjeta. Pulsa una tarjeta para escucharla con nuestra pista demo y elige la que mejor te suene. No hay respuestas incorrectas.", "Voici la suite. Vous verrez trois versions de votre son, chacune sur sa carte. Appuyez sur une carte pour l'écouter avec notre piste démo, puis choisissez celle qui vous plaît le plus. Il n'y a pas de mauvaise réponse."],
    "fitting_move_on": ["Navigate forward when you're ready to continue.", "Когда будете готовы продолжить, переходите дальше.", "続ける準備ができたら、先へ進んでください。", "Avance quando estiver pronto para continuar.", "Gehen Sie weiter, wenn Sie bereit sind.", "Avanza cuando estés listo para continuar.", "Avancez quand vous êtes prêt à continuer."],
    "fitting_feedback_noted": ["Noted. I'll use that when you submit your choice.", "Принято. Я учту это, когда вы сделаете выбор.", "承知しました。選択を送信するときに反映します。", "Anotado. Vou usar isso quando você enviar sua escolha.", "Notiert. Ich berücksichtige das, wenn Sie Ihre Wahl absenden.", "Anotado. Lo tendré en cuenta cuando envíes tu elección.", "C'est noté. J'en tiendrai compte quand vous validerez votre choix."],
}


def stand_in_text(key):
    """Readable stand-in wording for a key without a known text."""
    words = key.replace("demo_wt_", "").split("_")
    return " ".join(words).capitalize() + "."


def rows_for(table, index):
    out = {}
    for key, texts in table.items():
        if texts[index] is not None:
            out[key] = texts[index]
    return out


def locale_tables(tutorial_keys):
    tables = {}
    shared_tutorial = tutorial_keys[:15]     # the main table also holds the first tutorial texts
    for i, code in enumerate(LANGS):
        tutorial = {"_comment": "Walkthrough narration, %s" % LANG_NAMES[i], "_version": "1"}
        for key in tutorial_keys:
            tutorial[key] = TUTORIAL_ROWS.get(key, [stand_in_text(key)] * 7)[i]

        main = {"_comment": "User-interface texts, %s" % LANG_NAMES[i], "_version": "1"}
        main.update(rows_for(MAIN_ROWS, i))
        main.update(rows_for(MIGRATION_ROWS, i))
        main.update(rows_for(PROFILE_ROWS, i))
        main.update(rows_for(INBOX_ROWS, i))
        main.update(rows_for(UPDATE_ROWS, i))
        main.update(rows_for(ASSISTANT_ROWS, i))
        main.update(rows_for(ACCOUNT_ROWS, i))
        main.update(rows_for(COLOUR_ROWS, i))
        main.update(rows_for(ASSISTANT_OVERLAY_ROWS, i))
        main.update(rows_for(ONBOARDING_ROWS, i))
        main.update(rows_for(DEMONSTRATION_ROWS, i))
        main.update(rows_for(POST_DEMO_ROWS, i))
        main.update(rows_for(GUIDE_ROWS, i))
        for key in shared_tutorial:
            main[key] = tutorial[key]

        hearing = {"_metadata": {"language": code, "type": "ui", "version": "1",
                                 "description": "Hearing-test texts, %s" % LANG_NAMES[i]},
                   "comment_section_common": "Common buttons and dialogs"}
        hearing.update(rows_for(HEARING_ROWS, i))
        hearing.update(rows_for(SETUP_VIEW_ROWS, i))
        hearing.update(rows_for(SPECTROGRAM_ROWS, i))
        hearing.update(rows_for(TEST_SCREEN_ROWS, i))
        hearing.update(rows_for(TEST_OVERLAY_ROWS, i))
        hearing.update(rows_for(RESULTS_VIEW_ROWS, i))
        hearing.update(rows_for(TEST_FLOW_ROWS, i))
        hearing.update(rows_for(HOME_ROWS, i))

        protips = {"_comment": "Pro tips, %s" % LANG_NAMES[i], "_version": "1"}
        protips.update(rows_for(PROTIP_ROWS, i))

        tables["%s.json" % code] = main
        tables["ty_%sui.json" % code] = hearing
        tables["%stutorial.json" % code] = tutorial
        tables["%sprotips.json" % code] = protips
    return tables


PROTIPS_INDEX = {
    "_comment": "Pro tips shown in the Tips tab of the inbox. The order of \"tips\" is the order of the tab. "
                "Each tip's texts live in the pro-tips table of every language.",
    "_how_to_add": "Add an entry to \"tips\" and the keys protip_<id>_title, protip_<id>_body and, with an "
                   "action_panel, protip_<id>_action to all seven language tables. No code change is needed. "
                   "A new id shows as unread for every user.",
    "_fields": "id: lowercase letters, digits and underscores; it is stored in the user's read list and must "
               "never change once shipped. products: the products that show the tip (\"OnyrOne\", \"Tessaly\"); "
               "leave out for all. devices: where it shows: \"desktop\" (the standalone application), \"plugin\" "
               "(inside a host), \"mobile\"; leave out for all. action_panel (optional): adds a button that opens "
               "one of \"panel.learn\", \"panel.settings\", \"panel.presets\", \"panel.hearingProfiles\", "
               "\"panel.aiAssistant\", \"panel.hearingTest\". note: for the people who edit this file.",
    "_version": "1.0.0",
    "tips": [
        {"id": "streaming_normalization",
         "note": "Volume normalization in streaming apps works against the drive and limiter settings",
         "products": ["OnyrOne"], "devices": ["desktop", "plugin"]},
        {"id": "learn_walkthroughs", "note": "Points to the guided walkthroughs under LEARN",
         "products": ["OnyrOne"], "devices": ["desktop", "plugin", "mobile"], "action_panel": "panel.learn"},
    ],
}

# ---------------------------------------------------------------------------------------------
# Data tables
# ---------------------------------------------------------------------------------------------

ASCENDING = [125, 250, 500, 750, 1000, 1400, 2000, 2500, 3000, 3525, 3800, 4000, 4200, 4800, 5000, 5550, 6000,
             6200, 7000, 7750, 8000, 8500, 9000, 10000, 10800, 11200, 12000, 12500, 13400, 14000, 14500, 15000,
             16000, 17000, 18000, 19000, 20000]
TEST_ORDER = [1000, 125, 500, 250, 10000, 2000, 4000, 6000, 8000, 9000, 11200, 12500, 20000, 14000, 18000, 16000,
              3525, 3800, 4200, 3000, 4800, 5000, 2500, 5550, 6200, 7000, 750, 1400, 7750, 8500, 13400, 14500,
              15000, 17000, 19000, 10800, 12000]
HEADPHONES = ["Apple AirPods Generation 3", "Apple AirPods Pro Generation 1", "Apple AirPods Pro Generation 2",
              "Apple AirPods Pro Max Generation 1", "Beats Studio 3", "Jabra Elite 7 Pro", "JBL LiveFree 2",
              "Kef Mu3", "Sennheiser Momentum True Wireless 2", "Sennheiser Momentum True Wireless 3",
              "Sennheiser Momentum 4", "Sony WF-1000XM4", "Sony WF-1000XM5", "Sony WH-1000XM5",
              "Anker Soundcore Liberty 3 Pro", "Technics AZ100", "Technics AZ80", "Technics AZ60",
              "Skullcandy Crusher 1080", "UNKNOWN UNKNOWN"]
PHONES = [("IOS", "iPhone 15"), ("ANDROID", "Pixel 7")]

# frequency -> starting levels for the row keys 2.5, 4, 5, 7, 8, 11, 16, 17, 24, 27
PHON_ROW_KEYS = ["2.5", "4", "5", "7", "8", "11", "16", "17", "24", "27"]
PHON_LEVELS = {
    1000: [37, 39, 42, 44, 46, 48, 51, 52, 55, 57], 125: [54, 56, 58, 60, 62, 64, 69, 70, 74, 76],
    500: [36, 38, 40, 42, 44, 46, 52, 53, 56, 58], 250: [41, 44, 47, 49, 51, 54, 58, 59, 62, 64],
    10000: [49, 52, 53, 56, 58, 60, 64, 65, 68, 70], 2000: [33, 35, 36, 38, 40, 42, 48, 48, 52, 55],
    4000: [36, 38, 38, 40, 40, 42, 47, 48, 52, 54], 6000: [43, 46, 47, 50, 52, 54, 58, 59, 63, 64],
    8000: [48, 51, 53, 55, 57, 59, 64, 65, 68, 71], 9000: [49, 52, 54, 56, 58, 60, 65, 66, 69, 72],
    11200: [50, 53, 55, 57, 59, 61, 65, 66, 69, 71], 12500: [55, 58, 60, 62, 64, 66, 70, 71, 74, 76],
    20000: [87, 90, 93, 97, 99, 100, 103, 104, 106, 106], 14000: [61, 64, 66, 68, 70, 72, 76, 77, 81, 83],
    18000: [82, 85, 88, 91, 92, 93, 96, 97, 100, 100], 16000: [82, 85, 86, 88, 89, 90, 93, 93, 95, 95],
    3525: [32, 34, 34, 36, 38, 40, 44, 44, 48, 50], 3800: [35, 37, 37, 39, 41, 43, 47, 48, 52, 51],
    4200: [38, 40, 40, 41, 41, 43, 49, 49, 53, 55], 3000: [27, 29, 29, 31, 33, 35, 38, 39, 44, 49],
    4800: [40, 42, 42, 44, 46, 48, 52, 53, 56, 57], 5000: [41, 42, 44, 46, 48, 50, 54, 55, 58, 60],
    2500: [29, 31, 31, 33, 35, 37, 42, 43, 47, 52], 5550: [43, 46, 48, 50, 52, 54, 58, 59, 62, 64],
    6200: [40, 42, 44, 46, 48, 50, 54, 55, 58, 59], 7000: [46, 48, 50, 52, 54, 56, 60, 61, 64, 65],
    750: [32, 34, 37, 39, 41, 43, 47, 48, 51, 54], 1400: [37, 39, 41, 43, 45, 47, 52, 53, 56, 58],
    7750: [44, 46, 48, 50, 52, 54, 58, 59, 62, 65], 8500: [48, 50, 52, 54, 56, 58, 63, 64, 67, 69],
    13400: [52, 55, 57, 59, 61, 63, 67, 68, 71, 73], 14500: [60, 64, 65, 67, 69, 71, 75, 76, 79, 81],
    15000: [67, 70, 72, 74, 76, 78, 77, 78, 81, 83], 17000: [82, 85, 86, 88, 89, 90, 93, 94, 96, 97],
    19000: [82, 85, 88, 92, 94, 95, 98, 99, 101, 101], 10800: [44, 47, 49, 51, 53, 55, 59, 60, 63, 65],
    12000: [47, 50, 52, 54, 56, 58, 62, 63, 67, 69],
}

BOM = "\ufeff"


def fmt(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def csv_adjustment():
    lines = ["Device_os,Frequency," + ",".join(str(f) for f in ASCENDING)]
    for os_name in ("IOS", "ANDROID"):
        lines.append(os_name + ",Adjustment," + ",".join(fmt((k + 1) / 1000) for k in range(len(ASCENDING))))
    return BOM + "\n".join(lines) + "\n"


def csv_device_table(frequencies, value_for):
    lines = ["Device_os,Device_name,Frequency," + ",".join(str(f) for f in frequencies)]
    for os_name, phone in PHONES:
        for h, name in enumerate(HEADPHONES):
            lines.append(",".join([os_name, phone, name] + [fmt(value_for(os_name, h, f)) for f in frequencies]))
    return BOM + "\n".join(lines) + "\n"


# The maximum outputs (dB) of three headphones, in ASCENDING order.
TABLED_OUTPUTS = {
    "UNKNOWN UNKNOWN": [109.6, 107.4, 106.7, 107.1, 108.1, 109.6, 112.8, 113.6, 113.8, 113.3, 112.7, 112.1, 111.9,
                        111.7, 111.4, 111, 111, 110.4, 109.4, 107.6, 107.2, 105.9, 105.8, 104.9, 103.8, 102.7, 101.4,
                        100.8, 100.9, 100.7, 99.9, 98.2, 94.9, 95.7, 91.5, 85.6, 73],
    "Apple AirPods Pro Generation 2": [112, 112.1, 112.9, 112.4, 112, 114, 115, 115.9, 117.1, 117, 117, 116, 116,
                                       115.1, 115, 114.9, 114.9, 114.9, 113, 112, 112.1, 112, 111.7, 108.9, 106,
                                       104.5, 102.9, 102.9, 102.5, 102, 102, 102, 99.5, 98.5, 97, 95, 89.1],
    "Sony WH-1000XM5": [111.7, 107.3, 104.9, 107.2, 105, 104.6, 111.8, 109.1, 117.8, 119.8, 118.9, 118.3, 117.5,
                        116.2, 115.7, 117, 118.6, 116.6, 113.7, 111.8, 109.8, 98.1, 97.1, 99.7, 98.9, 94, 91.4, 93,
                        94, 94, 93, 92, 87.8, 86, 84, 78, 66],
}

# The level at 1 kHz of every headphone (the tabled three included), in HEADPHONES order.
LEVELS_AT_1K = [110.5, 119.2, 112.0, 111.3, 109.2, 107.6, 106.9, 108.8, 110.1, 111.0, 105.9, 108.4, 109.7, 105.0,
                103.8, 112.6, 111.9, 110.8, 113.4, 108.1]


def max_output(os_name, h, f):
    name = HEADPHONES[h]
    if os_name == "IOS" and name in TABLED_OUTPUTS:
        return TABLED_OUTPUTS[name][ASCENDING.index(f)]
    # A smooth stand-in response through the headphone's 1 kHz level, with a presence rise around
    # 3 kHz and falling off above 8 kHz; the rows of the other phone lie a little lower.
    presence = 6.5 * (math.exp(-((f - 3000.0) / 1500.0) ** 2) - math.exp(-((1000.0 - 3000.0) / 1500.0) ** 2))
    shape = (4.8 * (math.sin(h + f / 3000.0) - math.sin(h + 1 / 3.0)) + presence
             - max(0.0, (f - 8000) / 12000.0) * 45.0)
    level = LEVELS_AT_1K[h] + shape - (0.0 if os_name == "IOS" else 1.0)
    return round(max(60.0, min(124.0, level)), 1)


def frequencies_from(low, high):
    return [f for f in ASCENDING if low <= f <= high]


# The gains other than 0.98 of the phone whose rows are read, per headphone.
GAIN_EXCEPTIONS = {
    "Apple AirPods Generation 3": {19000: 0.95, 20000: 0.8},
    "Apple AirPods Pro Generation 1": {15000: 0.93, 16000: 0.9, 17000: 0.75, 18000: 0.67, 19000: 0.62, 20000: 0.49},
    "Apple AirPods Pro Generation 2": {17000: 0.9, 18000: 0.86, 19000: 0.8, 20000: 0.6},
    "Apple AirPods Pro Max Generation 1": dict([(15000, 0.9)] + [(f, 0.7) for f in frequencies_from(16000, 19000)]
                                              + [(20000, 0.6)]),
    "Kef Mu3": {f: 0.95 for f in frequencies_from(17000, 20000)},
    "Sennheiser Momentum True Wireless 2": dict([(16000, 0.9), (17000, 0.6)]
                                               + [(f, 0.5) for f in frequencies_from(18000, 20000)]),
    "Sennheiser Momentum True Wireless 3": dict([(16000, 0.9), (17000, 0.6)]
                                               + [(f, 0.5) for f in frequencies_from(18000, 20000)]),
    "Sennheiser Momentum 4": dict([(12000, 0.9), (12500, 0.8), (13400, 0.8), (14000, 0.75)]
                                  + [(f, 0.7) for f in frequencies_from(14500, 20000)]),
    "Sony WF-1000XM4": dict([(10000, 0.75), (10800, 0.65), (11200, 0.6), (12000, 0.66)]
                            + [(f, 0.65) for f in frequencies_from(12500, 14000)] + [(14500, 0.85), (16000, 0.4)]
                            + [(f, 0.05) for f in frequencies_from(17000, 20000)]),
    "Sony WF-1000XM5": dict([(10800, 0.8), (11200, 0.65), (12000, 0.6), (12500, 0.45), (13400, 0.43)]
                            + [(f, 0.4) for f in frequencies_from(14000, 16000)]
                            + [(f, 0.05) for f in frequencies_from(17000, 20000)]),
    "Sony WH-1000XM5": dict([(16000, 0.4)] + [(f, 0.05) for f in frequencies_from(17000, 20000)]),
    "Technics AZ100": {f: 0.9 for f in frequencies_from(17000, 20000)},
    "Technics AZ80": {f: 0.9 for f in frequencies_from(17000, 20000)},
    "Technics AZ60": {f: 0.9 for f in frequencies_from(17000, 20000)},
    "Skullcandy Crusher 1080": {f: 0.6 for f in frequencies_from(17000, 20000)},
    "UNKNOWN UNKNOWN": {4000: 0.95, 4200: 0.7, 4800: 0.91, 5000: 0.7, 5550: 0.8, 14500: 0.91, 15000: 0.91,
                        16000: 0.9, 17000: 0.75, 18000: 0.7, 20000: 0.95},
}


def max_gain(os_name, h, f):
    if os_name != "IOS":
        return 0.9  # the other phone's rows, which nothing reads
    return GAIN_EXCEPTIONS.get(HEADPHONES[h], {}).get(f, 0.98)


def csv_phon():
    lines = ["Frequency," + ",".join(str(f) for f in TEST_ORDER)]
    for r, key in enumerate(PHON_ROW_KEYS):
        lines.append(key + "," + ",".join(str(PHON_LEVELS[f][r]) for f in TEST_ORDER))
    return "\n".join(lines) + "\n"


def device_index():
    devices = []
    sources = ["Reference rig A", "Reference rig B"]
    for i, name in enumerate(HEADPHONES[:-1]):
        manufacturer, model = name.split(" ", 1)
        devices.append({"id": i, "manufacturer": manufacturer, "model": model, "source": sources[i % 2],
                        "fullName": name})
    return devices


LANGUAGES = ["en", "ru", "jp", "pt", "de", "es", "fr"]

# Real targets of the views each walkthrough tours (the advanced editor's and the simple view's).
MAIN_TOUR_TARGETS = [
    "panel.topBar", "button.topBar.navRail", "panel.navigation", "panel.preset", "button.topBar.presetNext",
    "panel.control", "panel.control.globalColumn", "panel.meterContainer", "panel.waveform", "panel.bottomBar",
    "panel.convolution", "panel.crossfeed", "panel.postDSPEQ", "panel.audioPlayer", "panel.library",
    "panel.help", "panel.sync", "panel.account", "panel.color", "panel.settingsGeneral",
]
MAIN_SET_TARGETS = [("control.global.threshold", -6.0), ("control.crossfeed.boost", 2.0),
                    ("control.adaptGain.maxDrive", 3.0)]
MAIN_TRIGGER_TARGETS = ["button.nav.postDSPEQ", "button.windowButton.metering", "button.bottomBar.reset"]
ESSENTIALS_TARGETS = ["panel.macroDesktop", "panel.macroGraph", "panel.macroPresetSelector", "panel.driveReduction",
                      "panel.macroCurve", "button.essentials.moodAggressive", "toggle.essentials.hearingPower"]
ESSENTIALS_SET_TARGETS = [("control.essentials.macroSlider4", 0.5), ("control.essentials.homePresetStepper", 1)]
SIMPLE_TARGETS = ["simple.button.bypass", "simple.button.hearingTest", "simple.button.learn",
                  "simple.button.account", "simple.button.crossfeedEnable", "simple.button.librarySearch",
                  "simple.button.dspAI", "simple.button.homePresetModern"]
SIMPLE_SET_TARGETS = [("simple.control.crossfeedMix", 0.5), ("simple.control.adaptDriveMaxDb", 6.0)]

# scriptId, title, titleKey, descriptionKey, step count, required view, autoRestore, action kinds
WALKTHROUGH_TABLE = [
    ("walkthrough_quick_start", "Quick Walkthrough", "demo_playlist_quick_title", "demo_playlist_quick_desc",
     33, "main", True, ["setValue", "trigger", "launchView"]),
    ("walkthrough_simple_quick_start", "Simple View Complete Guide", "demo_playlist_simple_title",
     "demo_playlist_simple_walkthrough_desc", 20, "simple", True, ["setValue", "trigger", "scroll"]),
    ("walkthrough_essentials_first_open", "Welcome to Essentials", "demo_playlist_essentials_first_open_title",
     "demo_playlist_essentials_first_open_desc", 4, "main", False, []),
    ("walkthrough_essentials_quick_start", "Essentials Quick Start", "demo_playlist_essentials_title",
     "demo_playlist_essentials_desc", 18, "main", False, ["setValue"]),
    ("walkthrough_navigation_advanced", "Navigation Tour Walkthrough", "demo_playlist_navigation_title",
     "demo_playlist_navigation_desc", 54, "main", True, ["setValue", "trigger", "launchView"]),
    ("walkthrough_essentials_graduation", "Want more control?", "demo_playlist_essentials_graduation_title",
     "demo_playlist_essentials_graduation_desc", 2, "main", False, []),
]


def walkthrough_step(index, spotlight, action):
    step = {"stepId": "step%02d" % index, "spotlight": [spotlight],
            "label": "Step %d: this is %s." % (index + 1, spotlight), "durationMs": 4000}
    if action is not None:
        step["actions"] = [action]
    return step


def walkthrough(row):
    script_id, title, title_key, desc_key, count, view, auto_restore, kinds = row
    simple = view == "simple"
    essentials = "essentials" in script_id
    spotlights = SIMPLE_TARGETS if simple else (ESSENTIALS_TARGETS if essentials else MAIN_TOUR_TARGETS)
    set_targets = SIMPLE_SET_TARGETS if simple else (ESSENTIALS_SET_TARGETS if essentials else MAIN_SET_TARGETS)
    steps = []
    launches = 0
    for i in range(count):
        action = None
        kind = kinds[(i // 3) % len(kinds)] if kinds and i % 3 == 1 else None
        if kind == "setValue":
            target, value = set_targets[(i // 3) % len(set_targets)]
            action = {"type": "setValue", "targetId": target, "value": value}
        elif kind == "trigger":
            targets = SIMPLE_TARGETS[:3] if simple else MAIN_TRIGGER_TARGETS
            action = {"type": "trigger", "targetId": targets[(i // 3) % len(targets)]}
        elif kind == "launchView" and launches < 2:
            launches += 1
            action = {"type": "launchView", "props": {"view": "main"}}
        elif kind == "scroll":
            action = {"type": "scroll", "targetId": "simple.button.librarySearch", "props": {"y": 200}}
        steps.append(walkthrough_step(i, spotlights[i % len(spotlights)], action))
    if script_id == "walkthrough_essentials_graduation":
        steps[0] = {"stepId": "rail", "spotlight": ["button.topBar.navRail"], "waitForUser": True,
                    "durationMs": 6000, "speechPosition": "bottom-strip",
                    "label": "The rail on the left opens every panel of the advanced editor."}
    description = MAIN_ROWS[desc_key][0]
    i18n = {}
    for n, code in enumerate(LANGUAGES):
        i18n[code] = {"title": MAIN_ROWS[title_key][n] or title, "description": MAIN_ROWS[desc_key][n] or description}
    return {
        "scriptId": script_id,
        "title": title,
        "titleKey": title_key,
        "description": description,
        "descriptionKey": desc_key,
        "apiVersion": 1,
        "requiredViews": [view],
        "autoRestore": auto_restore,
        "settings": {"overlayMode": "spotlight", "overlayAlpha": 0.5},
        "i18n": i18n,
        "steps": steps,
    }


WALKTHROUGHS = WALKTHROUGH_TABLE

# ---------------------------------------------------------------------------------------------
# Images and sounds
# ---------------------------------------------------------------------------------------------


def png_rows(width, height, alpha, rows):
    """A PNG from its rows of pixel bytes (RGB or RGBA, 8 bits a channel)."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def png(width, height, alpha, colour):
    """A PNG of the given size: a vertical gradient from the colour to black (compresses well)."""
    rows = []
    for y in range(height):
        shade = 1.0 - 0.5 * y / max(1, height - 1)
        px = bytes(int(c * shade) for c in colour[:3]) + (bytes([colour[3]]) if alpha else b"")
        rows.append(px * width)
    return png_rows(width, height, alpha, rows)


# Two hues, each with a dark and a light tone, so that recolouring finds its two anchors in the
# artwork: a violet and a magenta.
ART_TONES = {
    "violet_dark": (40, 22, 110), "violet_light": (120, 90, 235),
    "magenta_dark": (95, 10, 70), "magenta_light": (235, 80, 200),
}


def banded_png(width, height, alpha, band_of):
    """A PNG in a few flat colour bands: band_of(x, y) gives a pixel as bytes. Rows are built
    from runs, so the script stays quick and the files small."""
    rows = []
    for y in range(height):
        parts, run_start, current = [], 0, band_of(0, y)
        for x in range(1, width + 1):
            nxt = band_of(x, y) if x < width else None
            if nxt != current:
                parts.append(current * (x - run_start))
                run_start, current = x, nxt
        rows.append(b"".join(parts))
    return png_rows(width, height, alpha, rows)


def wave_art(width, height, crest_waves):
    """A hero wave: transparent above a wavy crest, then bands of the two hues, light near the
    crest and darker below."""
    tones = [ART_TONES["violet_light"], ART_TONES["magenta_light"], ART_TONES["violet_dark"],
             ART_TONES["magenta_dark"]]
    pixels = [bytes(t) + b"\xdc" for t in tones]
    clear = b"\x00\x00\x00\x00"
    step = 8  # the crest moves in steps of 8 px, which keeps the runs long
    crests = []
    for x in range(0, width, step):
        u = x / width
        crests.append(height * (0.32 + 0.16 * math.sin(2 * math.pi * crest_waves * u)
                                + 0.06 * math.sin(2 * math.pi * 3.7 * crest_waves * u + 1.0)))

    def band_of(x, y):
        crest = crests[x // step]
        if y < crest:
            return clear
        depth = (y - crest) / max(1.0, height - crest)
        return pixels[min(3, int(depth * 4))]

    return banded_png(width, height, True, band_of)


# The crossfeed picture is a dim backdrop: the same two hues, darker.
BACKDROP_TONES = {
    "violet_dark": (22, 12, 56), "violet_light": (62, 44, 132),
    "magenta_dark": (48, 6, 38), "magenta_light": (118, 36, 100),
}


def crossfeed_base(width, height):
    """The opaque crossfeed picture: diagonal bands of the two hues, dark and light."""
    t = BACKDROP_TONES
    tones = [t["violet_dark"], t["magenta_dark"], t["violet_light"], t["magenta_dark"], t["violet_dark"],
             t["magenta_light"]]
    pixels = [bytes(c) for c in tones]
    span = (width + height) / len(pixels)
    return banded_png(width, height, False, lambda x, y: pixels[min(len(pixels) - 1, int((x + y) // span))])


def crossfeed_accent(width, height):
    """The accent layer: three translucent rings of the light tones on transparency."""
    light = [bytes(BACKDROP_TONES["magenta_light"]) + b"\x50", bytes(BACKDROP_TONES["violet_light"]) + b"\x40"]
    clear = b"\x00\x00\x00\x00"
    cx, cy = width * 0.62, height * 0.45

    def band_of(x, y):
        ring = int(math.hypot(x - cx, y - cy) // 90)
        return light[ring % 2] if ring in (2, 4, 6) else clear

    return banded_png(width, height, True, band_of)


def crossfeed_top(width, height):
    """The top layer: a soft dark veil along the bottom and a light band across the top."""
    veil = bytes(BACKDROP_TONES["violet_dark"]) + b"\x50"
    glow = bytes(BACKDROP_TONES["violet_light"]) + b"\x24"
    clear = b"\x00\x00\x00\x00"

    def band_of(x, y):
        if y > height * 0.78 + 40 * math.sin(x / 160.0):
            return veil
        if height * 0.08 < y < height * 0.16:
            return glow
        return clear

    return banded_png(width, height, True, band_of)


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %s %s">%s</svg>\n' % (width, height, body))


def wav(path, seconds, sample_width, frequency):
    rate = 44100
    frames = int(rate * seconds)
    rng = random.Random(7)
    limit = (1 << (8 * sample_width - 1)) - 1
    data = bytearray()
    for n in range(frames):
        for ch in range(2):
            v = 0.25 * math.sin(2 * math.pi * frequency * (1 + 0.5 * ch) * n / rate) + 0.02 * (rng.random() - 0.5)
            data += int(v * limit).to_bytes(sample_width, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(sample_width)
        w.setframerate(rate)
        w.writeframes(bytes(data))


IMAGES = {
    # name: (width, height, alpha, colour)
    "ty_wordmark.png": (1189, 249, True, (240, 240, 250, 255)),
    "ty_marketing.png": (900, 506, False, (30, 60, 110, 255)),
}
# The artwork of the painted backgrounds, in two hues with dark and light areas.
ARTWORK = {
    "hero_wave.png": lambda: wave_art(3510, 477, 1.5),
    "hero_wave_2.png": lambda: wave_art(2688, 721, 2.0),
    "hero_wave_3.png": lambda: wave_art(2688, 752, 1.2),
    "hero_wave_4.png": lambda: wave_art(3038, 1248, 2.5),
    "crossfeed_bg_base.png": lambda: crossfeed_base(1520, 1354),
    "crossfeed_bg_layer_a.png": lambda: crossfeed_accent(1520, 1354),
    "crossfeed_bg_layer_b.png": lambda: crossfeed_top(1520, 1354),
}
FITTING_STYLES = ["warm", "bright", "balanced", "clear", "deep", "smooth", "punchy", "wide", "gentle", "even",
                  "powerful"]

SVGS = {
    # The product logo: the round mark (the largest path) and the letters, each a path of its own.
    "logo_mark.svg": svg("255.94", "53.4",
                         '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#5b8cff"/>'
                         '<stop offset="1" stop-color="#b06bff"/></linearGradient></defs>'
                         '<path fill="url(#g)" d="M26.7 0 A26.7 26.7 0 1 1 26.69 0 Z M26.7 6 A20.7 20.7 0 1 0 26.71 6 Z'
                         ' M9 31 C17 17 24 41 32 27 S43 22 46 27 L46 33 C40 27 35 45 27 36 S15 35 9 37 Z"/>'
                         '<path fill="#ffffff" d="M66 12 H90 V18 H81 V42 H75 V18 H66 Z"/>'
                         '<path fill="#ffffff" d="M95 12 H115 V18 H101 V24 H113 V30 H101 V36 H115 V42 H95 Z"/>'
                         '<path fill="#ffffff" d="M120 12 H140 V18 H126 V24 H140 V42 H120 V36 H134 V30 H120 Z"/>'
                         '<path fill="#ffffff" d="M145 12 H165 V18 H151 V24 H165 V42 H145 V36 H159 V30 H145 Z"/>'
                         '<path fill="#ffffff" d="M170 42 L180 12 H186 L196 42 H190 L188 35 H178 L176 42 Z M180 29 H186 L183 20 Z"/>'
                         '<path fill="#ffffff" d="M201 12 H207 V36 H220 V42 H201 Z"/>'
                         '<path fill="#ffffff" d="M224 12 H231 L237 24 L243 12 H250 L240 30 V42 H234 V30 Z"/>'),
    "report_card_icon_a.svg": svg(41, 42, '<circle cx="20.5" cy="21" r="18" fill="#5b8cff"/>'),
    "report_card_icon_b.svg": svg(42, 42, '<rect x="4" y="4" width="34" height="34" rx="6" fill="#b06bff"/>'),
    "refresh_icon.svg": ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
                         '<path fill="#FFFFFF" d="M24 8a16 16 0 1 0 16 16h-4a12 12 0 1 1-12-12v6l8-8-8-8z"/>'
                         '</svg>\n'),
}


# ---------------------------------------------------------------------------------------------
# User manual stand-ins
# ---------------------------------------------------------------------------------------------

# One small manual per language: (title, [(heading, paragraph), ...]). The manual dialog reads files
# of this shape from the product folder's data/manual; its search works inside "docs-content".
MANUALS = {
    "en": ("Tessaly User Manual", [
        ("Getting started", "Connect the headphones you listen with every day and set the system volume to a "
         "comfortable level. Tessaly guides you through a short sound check before the hearing test."),
        ("Taking the hearing test", "Press the large button whenever you hear a tone, however quiet. The test "
         "takes about fifteen minutes and can be paused and resumed at any time."),
        ("Listening with your profile", "After the test your hearing profile shapes all audio: hearing "
         "correction, crossfeed, leveling and the limiter work together. Use the A/B switch to compare.")]),
    "ru": ("Руководство пользователя Tessaly", [
        ("Начало работы", "Подключите наушники, которыми вы пользуетесь каждый день, и установите удобную громкость."),
        ("Прохождение теста слуха", "Нажимайте большую кнопку каждый раз, когда слышите тон, даже очень тихий."),
        ("Прослушивание с вашим профилем", "После теста ваш профиль слуха формирует весь звук.")]),
    "jp": ("Tessaly ユーザーマニュアル", [
        ("はじめに", "普段お使いのヘッドホンを接続し、音量を快適なレベルに設定してください。"),
        ("聴力テストを受ける", "どんなに小さくても音が聞こえたら大きなボタンを押してください。"),
        ("プロファイルで聴く", "テストの後、聴力プロファイルがすべてのオーディオを調整します。")]),
    "pt": ("Manual do usuário do Tessaly", [
        ("Primeiros passos", "Conecte os fones de ouvido que você usa todos os dias e ajuste um volume confortável."),
        ("Fazendo o teste auditivo", "Pressione o botão grande sempre que ouvir um tom, por mais baixo que seja."),
        ("Ouvindo com o seu perfil", "Depois do teste, o seu perfil auditivo molda todo o áudio.")]),
    "de": ("Tessaly Benutzerhandbuch", [
        ("Erste Schritte", "Schließen Sie die Kopfhörer an, die Sie täglich nutzen, und stellen Sie eine angenehme "
         "Lautstärke ein."),
        ("Der Hörtest", "Drücken Sie die große Taste, sobald Sie einen Ton hören, auch wenn er sehr leise ist."),
        ("Hören mit Ihrem Profil", "Nach dem Test formt Ihr Hörprofil den gesamten Klang.")]),
    "es": ("Manual de usuario de Tessaly", [
        ("Primeros pasos", "Conecta los auriculares que usas a diario y ajusta un volumen cómodo."),
        ("Realizar la prueba auditiva", "Pulsa el botón grande cada vez que oigas un tono, por suave que sea."),
        ("Escuchar con tu perfil", "Después de la prueba, tu perfil auditivo da forma a todo el audio.")]),
    "fr": ("Manuel d'utilisation de Tessaly", [
        ("Premiers pas", "Branchez le casque que vous utilisez tous les jours et réglez un volume confortable."),
        ("Passer le test auditif", "Appuyez sur le grand bouton dès que vous entendez un son, même très faible."),
        ("Écouter avec votre profil", "Après le test, votre profil auditif façonne tout le son.")]),
}


def manual_page(code, title, sections):
    body = "\n".join("    <h2>%s</h2>\n    <p>%s</p>" % (heading, text) for heading, text in sections)
    return ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>body { font-family: sans-serif; margin: 0 auto; max-width: 760px; padding: 32px; }</style>\n"
            "</head>\n<body>\n  <nav class=\"docs-nav\">%s</nav>\n  <main class=\"docs-content\">\n"
            "    <h1>%s</h1>\n%s\n  </main>\n</body>\n</html>\n" % (code, title, title, title, body))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def write_json(path, value):
    write(path, json.dumps(value, ensure_ascii=False, indent=2) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "resources"))
    out = os.path.abspath(parser.parse_args().out)

    for name, table in locale_tables(TUTORIAL_KEYS).items():
        write_json(os.path.join(out, "locales", name), table)
    write_json(os.path.join(out, "data", "protips-index.json"), PROTIPS_INDEX)
    write_json(os.path.join(out, "data", "device_index.json"), device_index())
    write(os.path.join(out, "data", "adjustment_factor_data.csv"), csv_adjustment())
    write(os.path.join(out, "data", "maximum_gain_data.csv"), csv_device_table(ASCENDING, max_gain))
    write(os.path.join(out, "data", "maximum_output_data.csv"), csv_device_table(TEST_ORDER, max_output))
    write(os.path.join(out, "data", "phon_model_data.csv"), csv_phon())
    for row in WALKTHROUGHS:
        write_json(os.path.join(out, "walkthroughs", row[0] + ".json"), walkthrough(row))

    for name, (w, h, alpha, colour) in IMAGES.items():
        write(os.path.join(out, "images", name), png(w, h, alpha, colour))
    for name, make in ARTWORK.items():
        write(os.path.join(out, "images", name), make())
    for i, style in enumerate(FITTING_STYLES):
        colour = (40 + 19 * i, 200 - 13 * i, 120 + 9 * i, 255)
        write(os.path.join(out, "images", "fitting_card_%s.png" % style), png(256, 256, True, colour))
    for name, text in SVGS.items():
        write(os.path.join(out, "images", name), text)

    for code, (title, sections) in MANUALS.items():
        write(os.path.join(out, "manual", "Tessaly_UserManual_%s_Embed.html" % code),
              manual_page(code, title, sections))

    os.makedirs(os.path.join(out, "audio"), exist_ok=True)
    wav(os.path.join(out, "audio", "demo_track.wav"), 0.5, 2, 220.0)
    wav(os.path.join(out, "audio", "sound_check_clip.wav"), 0.25, 3, 440.0)


# Keys of the walkthrough narration tables, in every language.
TUTORIAL_KEYS = [
    "demo_wt_simple_welcome",
    "demo_wt_simple_carousel_intro_1",
    "demo_wt_simple_carousel_intro_2",
    "demo_wt_simple_first_card",
    "demo_wt_simple_hero_device",
    "demo_wt_simple_hero_remote_1",
    "demo_wt_simple_hero_remote_2",
    "demo_wt_simple_profile_labels_1",
    "demo_wt_simple_profile_labels_2",
    "demo_wt_simple_top_panel_intro",
    "demo_wt_simple_audio_settings_button",
    "demo_wt_simple_bypass_label_1",
    "demo_wt_simple_bypass_label_2",
    "demo_wt_simple_macro_bypass_1",
    "demo_wt_simple_macro_bypass_2",
    "demo_wt_simple_mood_buttons_intro",
    "demo_wt_simple_mood_onboarding",
    "demo_wt_simple_mood_double_tap",
    "demo_wt_simple_mood_save",
    "demo_wt_simple_drive_stepper_1",
    "demo_wt_simple_drive_stepper_2",
    "demo_wt_simple_intensity_stepper_1",
    "demo_wt_simple_intensity_stepper_2",
    "demo_wt_simple_intensity_stepper_3",
    "demo_wt_simple_smooth_stepper_1",
    "demo_wt_simple_smooth_stepper_2",
    "demo_wt_simple_limiter_preset_stepper_1",
    "demo_wt_simple_limiter_preset_stepper_2",
    "demo_wt_simple_swipe_to_advanced",
    "demo_wt_simple_advanced_card_intro",
    "demo_wt_simple_stereo_buttons",
    "demo_wt_simple_correction_stepper",
    "demo_wt_simple_ms_width_toggle_1",
    "demo_wt_simple_ms_width_toggle_2",
    "demo_wt_simple_preset_button",
    "demo_wt_simple_swipe_to_crossfeed",
    "demo_wt_simple_crossfeed_intro_1",
    "demo_wt_simple_crossfeed_intro_2",
    "demo_wt_simple_swipe_to_filter_graph",
    "demo_wt_simple_filter_graph_card",
    "demo_wt_simple_swipe_back_home",
    "demo_wt_simple_ai_button_spotlight",
    "demo_wt_simple_ai_panel_explain",
    "demo_wt_simple_ai_agent_types_1",
    "demo_wt_simple_ai_agent_types_2",
    "demo_wt_simple_now_playing_highlight_1",
    "demo_wt_simple_now_playing_highlight_2",
    "demo_wt_simple_player_expanded_view",
    "demo_wt_simple_home_button_highlight",
    "demo_wt_simple_show_queue_button",
    "demo_wt_simple_show_library_button",
    "demo_wt_simple_show_player_nav_group",
    "demo_wt_simple_devices_tab_spotlight_1",
    "demo_wt_simple_devices_tab_spotlight_2",
    "demo_wt_simple_devices_tab_spotlight_3",
    "demo_wt_simple_sync_button_spotlight",
    "demo_wt_simple_sync_panel_explain",
    "demo_wt_simple_hearing_tab_spotlight",
    "demo_wt_simple_hearing_test_button",
    "demo_wt_simple_onboarding_button",
    "demo_wt_simple_learn_button_1",
    "demo_wt_simple_learn_button_2",
    "demo_wt_simple_account_tab_spotlight",
    "demo_wt_simple_account_top_bar_buttons",
    "demo_wt_simple_open_settings_panel",
    "demo_wt_simple_finish_1",
    "demo_wt_simple_finish_2",
    "demo_wt_intro_modular",
    "demo_wt_setup_peak_detect",
    "demo_wt_choose_algorithms",
    "demo_wt_add_second_pass",
    "demo_wt_finish_safety",
    "demo_wt_safety_multiband",
    "demo_wt_load_preset",
    "demo_wt_raise_drive",
    "demo_wt_zero_db_limit",
    "demo_wt_watch_waveform",
    "demo_wt_limiting_test",
    "demo_wt_multiband_control",
    "demo_wt_graphs_panel",
    "demo_wt_help_tooltips",
    "demo_wt_disable_tooltips",
    "demo_wt_nav_intro_advanced_default",
    "demo_wt_nav_show_ui_selector",
    "demo_wt_nav_simple_view_intro",
    "demo_wt_nav_simple_view_tabs",
    "demo_wt_nav_simple_view_controls",
    "demo_wt_nav_simple_view_navigate_back",
    "demo_wt_nav_intro_navigation_panel",
    "demo_wt_nav_nav_input_panel",
    "demo_wt_nav_nav_eq_panel",
    "demo_wt_nav_nav_limiter_panel",
    "demo_wt_nav_nav_crossfeed_panel",
    "demo_wt_nav_nav_postdspeq_panel",
    "demo_wt_nav_nav_macro_panel",
    "demo_wt_nav_nav_macro_editor",
    "demo_wt_nav_nav_multi_panel",
    "demo_wt_nav_nav_test_panel",
    "demo_wt_nav_nav_meter_panel",
    "demo_wt_nav_nav_help_panel",
    "demo_wt_nav_nav_data_panel",
    "demo_wt_nav_intro_vertical_tab_bar",
    "demo_wt_nav_spotlight_setup_tab",
    "demo_wt_nav_setup_module_view",
    "demo_wt_nav_setup_exit_button",
    "demo_wt_nav_spotlight_hearing_tab",
    "demo_wt_nav_hearing_module_view",
    "demo_wt_nav_tessaly_exit_button",
    "demo_wt_nav_ai_module_view",
    "demo_wt_nav_ai_help_panel",
    "demo_wt_nav_player_module_view",
    "demo_wt_nav_device_module_view",
    "demo_wt_nav_sync_module_view",
    "demo_wt_nav_learn_module_highlight",
    "demo_wt_nav_manual_module_highlight",
    "demo_wt_nav_language_control",
    "demo_wt_nav_account_control",
    "demo_wt_nav_background_control",
    "demo_wt_nav_sync_shortcut_control",
    "demo_wt_nav_audio_settings_control",
    "demo_wt_nav_desktop_navigation_complete",
    "demo_wt_hearing_audio_settings",
    "demo_wt_hearing_spotlight_setup_tab",
    "demo_wt_hearing_onboarding_landing",
    "demo_wt_hearing_accuracy_path",
    "demo_wt_hearing_quick_path",
    "demo_wt_hearing_instant_path",
    "demo_wt_hearing_onboarding_audio_settings",
    "demo_wt_hearing_onboarding_audio_help",
    "demo_wt_hearing_restart_onboarding",
    "demo_wt_hearing_exit_onboarding",
    "demo_wt_hearing_onboarding_scope",
    "demo_wt_hearing_spotlight_hearing_tab",
    "demo_wt_hearing_tessaly_home_view",
    "demo_wt_hearing_start_test_home",
    "demo_wt_hearing_results_after_test",
    "demo_wt_hearing_spotlight_preset_button",
    "demo_wt_hearing_open_preset_browser",
    "demo_wt_hearing_export_preset",
]

if __name__ == "__main__":
    main()
