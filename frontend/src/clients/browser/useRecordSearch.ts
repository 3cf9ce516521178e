import { useEffect, useMemo, useState } from 'react';
import type { Page } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { useAsyncData, type LoadState } from '../../repository/useAsyncData';
import { useTypingPause } from '../../components/useTypingPause';
import { typedTextGate } from './typedTextGate';

export const recordPageSize = 20;

export interface SearchRequest {
  text: string;
  page: number;
  includeArchived: boolean;
}

/** What a record screen may ask of its search; the same functions for the search's whole life. */
export interface RecordSearchActions {
  setText: (text: string) => void;
  setIncludeArchived: (include: boolean) => void;
  setPage: (page: number) => void;
  /** Shows one record: its name in the box and the archive switch set to match it. */
  showRecord: (text: string, archived: boolean) => void;
}

export interface RecordSearch<T> {
  text: string;
  /**
   * The text the shown list answers: the box's text once typing paused and
   * its search answered; empty before any answer.
   */
  answeredText: string;
  page: number;
  includeArchived: boolean;
  results: LoadState<Page<T>>;
  actions: RecordSearchActions;
}

/**
 * A paged search of one kind of record. Typing updates the box at once and the
 * query follows once typing pauses; only the newest answer is kept, and an
 * answer is drawn only while the box holds the text it answers.
 * Typing and the archive switch go back to page 1.
 */
export function useRecordSearch<T>(search: (request: SearchRequest) => Promise<Page<T>>): RecordSearch<T> {
  const { revision } = useRepository();
  const [text, setTextNow] = useState('');
  const [page, setPageNow] = useState(1);
  const [includeArchived, setArchived] = useState(false);
  const askedText = useTypingPause(text);
  const [gate] = useState(typedTextGate);
  // The answer keeps the text it was asked for: while the next text's search
  // runs, the rows and their total are still the last answer's, and so is the
  // text said beside them. An answer for a text the box no longer holds waits.
  const answer = useAsyncData(
    async () => {
      const asked = search({ text: askedText, page, includeArchived });
      await asked.catch(() => undefined);
      await gate.untilTyped(askedText);
      return { text: askedText, page: await asked };
    },
    [search, askedText, page, includeArchived, gate],
    [revision],
  );
  const { data: answered, ...state } = answer;
  const results: LoadState<Page<T>> = answered === undefined ? state : { ...state, data: answered.page };
  const actions = useMemo<RecordSearchActions>(
    () => ({
      setText: (next) => {
        gate.typed(next);
        setTextNow(next);
        setPageNow(1);
      },
      setIncludeArchived: (include) => {
        setArchived(include);
        setPageNow(1);
      },
      setPage: (next) => setPageNow(Math.max(1, next)),
      showRecord: (name, archived) => {
        gate.typed(name);
        setTextNow(name);
        setArchived(archived);
        setPageNow(1);
      },
    }),
    [gate],
  );
  return { text, answeredText: answered?.text ?? '', page, includeArchived, results, actions };
}

/** The selected record's id: the route's on arrival and whenever the route changes while the screen is open. */
export function useRouteSelection(routeId: string | undefined, routeKey: string) {
  const [selectedId, setSelectedId] = useState(routeId);
  useEffect(() => {
    if (routeId !== undefined) setSelectedId(routeId);
  }, [routeId, routeKey]);
  return [selectedId, setSelectedId] as const;
}

export type RecordDrawer = 'create' | 'edit' | undefined;

/**
 * The record drawer that is open. An address asking for a new record
 * (`?action=new`) opens the create drawer on arrival and on every later visit
 * of such an address while the screen is already open.
 */
export function useRouteDrawer(createRequested: boolean, routeKey: string) {
  const [drawer, setDrawer] = useState<RecordDrawer>(createRequested ? 'create' : undefined);
  useEffect(() => {
    if (createRequested) setDrawer('create');
  }, [createRequested, routeKey]);
  return [drawer, setDrawer] as const;
}
