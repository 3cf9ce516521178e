// The compose column's state: the chosen visit, the kind of message, the
// channel and its recipients, the text (following the template until typed
// over) and the send.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { MessageCandidate } from '../messaging/messageFieldValues';
import { messageFieldValues } from '../messaging/messageFieldValues';
import { fillMessageTemplate } from '../messaging/messageTemplates';
import type { MessagingService, RecipientResult } from '../messaging/MessagingService';
import { pickupPetNames } from '../messaging/preparePickupMessage';
import { failureSentence } from '../helpers/failureSentence';
import type { Id, MessageType } from '../repository/records';
import { defaultMessageType } from './messageCandidates';
import type { MessageTemplates } from './useMessageTemplates';
import { useClientPhones } from './useClientPhones';
import type { MessagesScreenData } from './useMessagesScreen';

export type ComposeChannel = 'sms' | 'email';

interface Outcome {
  results: RecipientResult[];
  error?: string | undefined;
  success?: string | undefined;
}

const noOutcome: Outcome = { results: [] };

const sendFailed = 'Tolvane could not process that message.';

function textOutcome(sent: number, failed: number, petName: string): Outcome {
  if (failed === 0) {
    return { results: [], success: sent === 1 ? `Text sent for ${petName}.` : `Text sent to ${sent} numbers for ${petName}.` };
  }
  return {
    results: [],
    error:
      sent > 0 ? `Sent to ${sent} of ${sent + failed} numbers. Review the failures below.` : 'No text could be sent. Review the reasons below.',
  };
}

function usePreview(candidate: MessageCandidate | undefined, data: MessagesScreenData | undefined, template: string, type: MessageType) {
  return useMemo((): { text: string; error?: string } => {
    if (candidate === undefined || data === undefined) return { text: '' };
    const petNames = type === 'ready_for_pickup' ? pickupPetNames(candidate, data.appointments, data.pets) : [candidate.pet.name];
    try {
      return { text: fillMessageTemplate(template, messageFieldValues(candidate, data.shop, petNames)) };
    } catch (failure) {
      return { text: '', error: failureSentence(failure, 'Tolvane could not fill in that template.') };
    }
  }, [candidate, data, template, type]);
}

/**
 * `data`: every visit the screen knows (the window's first ones and those a
 * search found); `reload` changes when the screen's visits are read again;
 * `listed`: the window's visits, whose first is chosen when none is.
 */
export function useCompose(
  data: MessagesScreenData | undefined,
  reload: unknown,
  listed: readonly MessageCandidate[],
  templates: MessageTemplates,
  service: MessagingService,
  onSent: () => void,
) {
  const [selectedId, setSelectedId] = useState<Id>();
  const [initialisedFor, setInitialisedFor] = useState<Id>();
  const [type, setType] = useState<MessageType>('confirmation');
  const [channel, setChannel] = useState<ComposeChannel>('sms');
  const [emailRecipient, setEmailRecipient] = useState('');
  /** The text as typed by hand; while undefined the text follows the template. */
  const [typed, setTyped] = useState<string>();
  const [outcome, setOutcome] = useState<Outcome>(noOutcome);
  const { busy: sending, run } = useHeldAction();

  useEffect(() => {
    if (selectedId === undefined && listed.length > 0) setSelectedId(listed[0]!.appointment.id);
  }, [selectedId, listed]);

  const known = useMemo(() => data?.candidates.find((each) => each.appointment.id === selectedId), [data, selectedId]);
  // A visit found by a search stays chosen after the words change and it is no longer listed.
  const [held, setHeld] = useState<MessageCandidate>();
  if (known !== undefined && known !== held) setHeld(known);
  const candidate = known ?? (held?.appointment.id === selectedId ? held : undefined);
  const phones = useClientPhones(candidate?.client.id, candidate?.appointment.id, reload);

  // A newly chosen visit starts fresh; a reload of the same one keeps what was written.
  useEffect(() => {
    if (candidate === undefined || candidate.appointment.id === initialisedFor) return;
    const email = candidate.client.email?.trim() ?? '';
    setInitialisedFor(candidate.appointment.id);
    setType(defaultMessageType(candidate.appointment.status));
    setChannel(candidate.client.preferredContactMethod === 'email' && email !== '' ? 'email' : 'sms');
    setEmailRecipient(email);
    setTyped(undefined);
    setOutcome(noOutcome);
  }, [candidate, initialisedFor]);

  const template = templates.templates[type];
  const preview = usePreview(candidate, data, template, type);
  const messageText = typed ?? preview.text;

  const chooseType = useCallback((next: MessageType) => {
    setType(next);
    setTyped(undefined);
  }, []);
  const editTemplate = useCallback(
    (body: string) => {
      templates.edit(type, body);
      setTyped(undefined);
    },
    [templates, type],
  );

  const blocked =
    sending ||
    preview.error !== undefined ||
    messageText.trim() === '' ||
    (channel === 'sms' ? phones.selected.length === 0 : emailRecipient.trim() === '');

  const submit = async () => {
    if (candidate === undefined) return;
    if (messageText.trim() === '') {
      setOutcome({ results: [], error: 'Write a message before sending.' });
      return;
    }
    if (blocked) return;
    const { client, pet, appointment } = candidate;
    const input = { clientId: client.id, petId: pet.id, appointmentId: appointment.id, type, body: messageText };
    await run(async () => {
      setOutcome(noOutcome);
      try {
        if (channel === 'sms') {
          const recipients = phones.selected.map(({ id, label, number, normalized }) => ({ id, label, number, normalized }));
          const sent = await service.sendTextToRecipients(input, recipients);
          phones.untickReached(sent.results);
          setOutcome({ ...textOutcome(sent.sent, sent.failed, pet.name), results: sent.results });
        } else {
          const { record } = await service.send({ ...input, channel: 'email', recipient: emailRecipient });
          setOutcome(
            record.status === 'failed'
              ? { results: [], error: record.errorMessage ?? 'The provider reported a delivery failure.' }
              : { results: [], success: `Email preview recorded for ${pet.name}. Tolvane does not deliver email yet.` },
          );
        }
        onSent();
      } catch (failure) {
        setOutcome({ results: [], error: failureSentence(failure, sendFailed) });
      }
    });
  };

  return {
    candidate,
    choose: setSelectedId,
    phones,
    type,
    chooseType,
    channel,
    setChannel,
    emailRecipient,
    setEmailRecipient,
    template,
    editTemplate,
    preview,
    messageText,
    typeMessage: setTyped,
    outcome,
    sending,
    blocked,
    submit,
  };
}

export type Compose = ReturnType<typeof useCompose>;
