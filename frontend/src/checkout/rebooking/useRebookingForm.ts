import { useState } from 'react';
import { useHeldAction } from '../../components/useHeldAction';
import { largestPageSize, loadAllPages } from '../../repository/loadAllPages';
import { useRepository } from '../../repository/TolvaneProvider';
import type { Appointment, RecurrenceRule } from '../../repository/records';
import { chosenInstant, proposedStart, readInterval, seriesProblem } from './proposal';
import { occurrenceIndex } from './seriesOccurrence';
import { failureSentence, saveFailedSentence } from '../../helpers/failureSentence';

export interface RebookingResult {
  appointments: Appointment[];
  rule?: RecurrenceRule;
}

const startingInterval = 4;

/** The rebooking form of one source visit; the page gives each source a fresh one. */
export function useRebookingForm(source: Appointment) {
  const { repository, refresh } = useRepository();
  const [mode, setMode] = useState<'single' | 'recurring'>('single');
  const [interval, setIntervalWeeks] = useState(startingInterval);
  const [customInterval, setCustomInterval] = useState('');
  const [when, setWhen] = useState(() => proposedStart(source.startsAt, startingInterval));
  const [groomerId, setGroomerId] = useState(source.groomerId ?? '');
  const [countText, setCountText] = useState('6');
  const [allowOverlap, setAllowOverlap] = useState(false);
  const { busy: booking, run: holdBooking } = useHeldAction();
  const { busy: seriesBusy, run: holdSeries } = useHeldAction();
  const [error, setError] = useState<string>();
  const [seriesMessage, setSeriesMessage] = useState<string>();
  const [result, setResult] = useState<RebookingResult>();

  const chooseInterval = (weeks: number) => {
    setIntervalWeeks(weeks);
    setWhen(proposedStart(source.startsAt, weeks));
  };

  const typeCustomInterval = (text: string) => {
    setCustomInterval(text);
    const weeks = readInterval(text);
    if (weeks !== undefined) chooseInterval(weeks);
  };

  const pickSuggested = (weeks: number) => {
    setCustomInterval('');
    chooseInterval(weeks);
  };

  const book = async () => {
    const start = chosenInstant(when);
    if ('error' in start) return setError(start.error);
    const startsAt = start.instant;
    const problem = mode === 'recurring' ? seriesProblem(customInterval, countText) : undefined;
    if (problem !== undefined) return setError(problem);
    const groomer = groomerId === '' ? {} : { groomerId };
    await holdBooking(async () => {
      setError(undefined);
      setResult(undefined);
      try {
        if (mode === 'single') {
          const next = await repository.rebookAppointment({ appointmentId: source.id, startsAt, allowOverlap, ...groomer });
          await repository.useLastGroom(next.id).catch(() => undefined);
          setResult({ appointments: [next] });
        } else {
          const created = await repository.createRecurrence({
            templateAppointmentId: source.id,
            firstStartsAt: startsAt,
            intervalWeeks: interval,
            occurrenceCount: Number(countText),
            allowOverlap,
            ...groomer,
          });
          // Carrying the last groom's notes forward is a courtesy; a failure leaves the visit booked.
          await Promise.allSettled(created.appointments.map((visit) => repository.useLastGroom(visit.id)));
          setResult({ appointments: created.appointments, rule: created.rule });
        }
        refresh();
      } catch (failure) {
        setError(failureSentence(failure, saveFailedSentence));
      }
    });
  };

  // The snapshot leaves out older closed visits, so the place is counted over the pet's whole list.
  const storedOccurrenceIndex = async () => {
    const visits = await loadAllPages((page) =>
      repository.listAppointments({ petId: source.petId, page, pageSize: largestPageSize }),
    );
    return occurrenceIndex(source, visits);
  };

  const cancelSeries = async (scope: 'this_and_future' | 'all') => {
    const seriesId = source.recurrenceSeriesId;
    if (seriesId == null) return;
    await holdSeries(async () => {
      setError(undefined);
      setSeriesMessage(undefined);
      try {
        const update =
          scope === 'all'
            ? { seriesId, mode: scope, cancel: true }
            : { seriesId, mode: scope, cancel: true, fromOccurrenceIndex: await storedOccurrenceIndex() };
        const answer = await repository.updateRecurrenceSeries(update);
        setSeriesMessage(answer.message);
        refresh();
      } catch (failure) {
        setError(failureSentence(failure, saveFailedSentence));
      }
    });
  };

  return {
    mode,
    setMode,
    interval,
    customInterval,
    typeCustomInterval,
    pickSuggested,
    when,
    setWhen,
    groomerId,
    setGroomerId,
    countText,
    setCountText,
    allowOverlap,
    setAllowOverlap,
    booking,
    seriesBusy,
    error,
    seriesMessage,
    result,
    book,
    cancelSeries,
  };
}

export type RebookingForm = ReturnType<typeof useRebookingForm>;
