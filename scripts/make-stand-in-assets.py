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
    "tooltip_verticaltabbar_learn": ["Guided walkthroughs and tutorials", None, None, None, None, None, None],
    "controlpanel_bypass": [None, None, "バイパス", None, None, None, None],
    "shared_label_bypass": [None, None, "バイパス", None, None, None, None],
    "demo_toggle_original": ["Original", "Оригинал", "オリジナル", "Original", "Original", "Original", "Original"],
    "demo_toggle_personal": ["Personal", "Личный", "パーソナル", "Pessoal", "Persönlich", "Personal", "Personnel"],
    "demo_player_output_label": ["OUTPUT", "ВЫХОД", "出力", "SAÍDA", "AUSGANG", "SALIDA", "SORTIE"],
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
}

TUTORIAL_ROWS = {
    "demo_wt_simple_carousel_intro_1": ["This is the DSP control carousel.", "Это карусель управления DSP.",
                                        "これはDSPコントロールのカルーセルです。",
                                        "Este é o carrossel de controles DSP.", "Das ist das DSP-Bedienkarussell.",
                                        "Este es el carrusel de controles DSP.",
                                        "Voici le carrousel des commandes DSP."],
}

PROTIP_ROWS = {
    "protip_streaming_normalization_title": [
        "Turn off loudness normalization in your streaming app",
        "Отключите нормализацию громкости в стриминговом приложении",
        "ストリーミングアプリの音量ノーマライズをオフにしましょう",
        "Desative a normalização de volume no app de streaming",
        "Lautheitsnormalisierung in der Streaming-App ausschalten",
        "Desactiva la normalización de volumen en tu app de streaming",
        "Désactivez la normalisation du volume dans votre app de streaming"],
    "protip_streaming_normalization_body": [
        "Normalization changes the level of every track and works against your drive setting.",
        "Нормализация меняет уровень каждого трека и мешает настройке драйва.",
        "ノーマライズは曲ごとに音量を変え、ドライブ設定の効果を弱めます。",
        "A normalização muda o nível de cada faixa e atrapalha o ajuste de drive.",
        "Die Normalisierung ändert den Pegel jedes Titels und wirkt Ihrer Drive-Einstellung entgegen.",
        "La normalización cambia el nivel de cada pista y contrarresta tu ajuste de drive.",
        "La normalisation modifie le niveau de chaque morceau et contrarie votre réglage de drive."],
    "protip_learn_walkthroughs_title": [
        "Guided walkthroughs are under LEARN", "Пошаговые обзоры находятся в разделе LEARN",
        "ガイド付きツアーはLEARNにあります", "Os tutoriais guiados ficam em LEARN",
        "Geführte Touren finden Sie unter LEARN", "Los recorridos guiados están en LEARN",
        "Les visites guidées se trouvent dans LEARN"],
    "protip_learn_walkthroughs_body": [
        "Step-by-step tours show every part of the interface.",
        "Пошаговые туры показывают каждую часть интерфейса.",
        "ステップごとのツアーで画面のすべての部分を紹介します。",
        "Tours passo a passo mostram cada parte da interface.",
        "Schritt-für-Schritt-Touren zeigen jeden Teil der Oberfläche.",
        "Los recorridos paso a paso muestran cada parte de la interfaz.",
        "Des visites pas à pas présentent chaque partie de l'interface."],
    "protip_learn_walkthroughs_action": ["Open LEARN", "Открыть LEARN", "LEARNを開く", "Abrir LEARN",
                                         "LEARN öffnen", "Abrir LEARN", "Ouvrir LEARN"],
}

LANG_NAMES = ["English", "Russian", "Japanese", "Portuguese", "German", "Spanish", "French"]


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
        for key in shared_tutorial:
            main[key] = tutorial[key]

        hearing = {"_metadata": {"language": code, "type": "ui", "version": "1",
                                 "description": "Hearing-test texts, %s" % LANG_NAMES[i]},
                   "comment_section_common": "Common buttons and dialogs"}
        hearing.update(rows_for(HEARING_ROWS, i))

        protips = {"_comment": "Pro tips, %s" % LANG_NAMES[i], "_version": "1"}
        protips.update(rows_for(PROTIP_ROWS, i))

        tables["%s.json" % code] = main
        tables["ty_%sui.json" % code] = hearing
        tables["%stutorial.json" % code] = tutorial
        tables["%sprotips.json" % code] = protips
    return tables


PROTIPS_INDEX = {
    "_comment": "Pro tips shown in the inbox. Texts live in the <lang>protips tables.",
    "_how_to_add": "Add an entry to tips and the keys protip_<id>_title, protip_<id>_body "
                   "(and protip_<id>_action when action_panel is set) to every language.",
    "_fields": "id, note, products, devices, action_panel (optional)",
    "_version": "1",
    "tips": [
        {"id": "streaming_normalization", "note": "Loudness normalization fights the drive setting",
         "products": ["OnyrOne"], "devices": ["desktop", "plugin"]},
        {"id": "learn_walkthroughs", "note": "Point to the LEARN walkthroughs",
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


def max_output(os_name, h, f):
    # A smooth stand-in response: 108 dB at 1 kHz, falling off above 8 kHz.
    level = 108.0 + 4.0 * math.sin(h + f / 3000.0) - max(0.0, (f - 8000) / 12000.0) * 30.0
    return round(max(60.0, min(124.0, level)), 1)


def max_gain(os_name, h, f):
    if f >= 17000 and h in (11, 12, 13):
        return 0.05
    return 0.98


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


def walkthrough(script_id, title):
    return {
        "scriptId": script_id,
        "title": title,
        "apiVersion": 1,
        "settings": {"overlayAlpha": 0.6, "overlayMode": "spotlight"},
        "steps": [
            {"stepId": "welcome", "label": "Welcome.", "durationMs": 1500},
            {"stepId": "finish", "label": "That is all for now.", "waitForUser": True},
        ],
    }


WALKTHROUGHS = [
    ("walkthrough_simple_quick_start", "Quick start"),
    ("walkthrough_essentials_first_open", "Essentials: first look"),
    ("walkthrough_quick_start", "Quick start (advanced)"),
    ("walkthrough_essentials_quick_start", "Essentials quick start"),
    ("walkthrough_navigation_advanced", "Navigating the advanced view"),
    ("walkthrough_essentials_graduation", "Essentials: next steps"),
]

# ---------------------------------------------------------------------------------------------
# Images and sounds
# ---------------------------------------------------------------------------------------------


def png(width, height, alpha, colour):
    """A PNG of the given size: a vertical gradient from the colour to black (compresses well)."""
    channels = 4 if alpha else 3
    rows = []
    for y in range(height):
        shade = 1.0 - 0.5 * y / max(1, height - 1)
        px = bytes(int(c * shade) for c in colour[:3]) + (bytes([colour[3]]) if alpha else b"")
        rows.append(b"\x00" + px * width)
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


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
    "hero_wave.png": (3510, 477, True, (60, 110, 200, 200)),
    "hero_wave_2.png": (2688, 721, True, (80, 60, 190, 200)),
    "hero_wave_3.png": (2688, 752, True, (40, 150, 170, 200)),
    "hero_wave_4.png": (3038, 1248, True, (120, 70, 160, 200)),
    "crossfeed_bg_base.png": (1520, 1354, False, (20, 24, 36, 255)),
    "crossfeed_bg_layer_a.png": (1520, 1354, True, (70, 90, 160, 120)),
    "crossfeed_bg_layer_b.png": (1520, 1354, True, (160, 90, 70, 90)),
    "ty_wordmark.png": (1189, 249, True, (240, 240, 250, 255)),
    "ty_marketing.png": (900, 506, False, (30, 60, 110, 255)),
}
FITTING_STYLES = ["warm", "bright", "balanced", "clear", "deep", "smooth", "punchy", "wide", "gentle", "even",
                  "powerful"]

SVGS = {
    "logo_mark.svg": svg("255.94", "53.4",
                         '<defs><linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#5b8cff"/>'
                         '<stop offset="1" stop-color="#b06bff"/></linearGradient></defs>'
                         '<path fill="url(#g)" d="M0 26.7 L40 0 L80 26.7 L40 53.4 Z M100 10 H255.94 V43.4 H100 Z"/>'),
    "report_card_icon_a.svg": svg(41, 42, '<circle cx="20.5" cy="21" r="18" fill="#5b8cff"/>'),
    "report_card_icon_b.svg": svg(42, 42, '<rect x="4" y="4" width="34" height="34" rx="6" fill="#b06bff"/>'),
    "refresh_icon.svg": ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
                         '<path fill="#FFFFFF" d="M24 8a16 16 0 1 0 16 16h-4a12 12 0 1 1-12-12v6l8-8-8-8z"/>'
                         '</svg>\n'),
}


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
    for script_id, title in WALKTHROUGHS:
        write_json(os.path.join(out, "walkthroughs", script_id + ".json"), walkthrough(script_id, title))

    for name, (w, h, alpha, colour) in IMAGES.items():
        write(os.path.join(out, "images", name), png(w, h, alpha, colour))
    for i, style in enumerate(FITTING_STYLES):
        colour = (40 + 19 * i, 200 - 13 * i, 120 + 9 * i, 255)
        write(os.path.join(out, "images", "fitting_card_%s.png" % style), png(256, 256, True, colour))
    for name, text in SVGS.items():
        write(os.path.join(out, "images", name), text)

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
